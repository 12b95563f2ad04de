#pragma once
// The temperature-field controllers: dry-block furnaces and liquid baths, driven over a line
// protocol (every request and every reply one line ending in CR LF). One body does the talking;
// each kind of field is a row of a protocol table (commands, reply prefixes, tries, how a reply
// is read), and each field class only picks its row.

#include "Device.h"
#include "FieldPacing.h"

#include <QStringList>
#include <functional>

// One query of a field and the answer it expects.
struct FieldQuery
{
    QString command; // sent with CR LF after it
    QString prefix;  // an answer that does not begin with it is no answer; the value follows it
    int tries;       // exchanges until an answer is taken; a request that cannot be sent ends them
};

struct FieldModel
{
    // What the identification answer is: the whole line less its last two characters, or what
    // follows the prefix.
    enum class Identity { WholeLessTwo, AfterPrefix };
    // When the stability answer means stable: a number other than 0 once blanks are removed (an
    // answer that is no number is no answer, and is asked again), or exactly "1" after the prefix.
    enum class Stability { NonZeroNumber, ExactlyOne };

    QStringList links;
    QStringList models;
    int replyPolls; // 10 ms each
    bool opensOnce; // a second Open while the link is up is refused
    FieldQuery identify;
    Identity identity;
    int FieldPacing::*startPause; // before the start-up commands; null: none
    QStringList startCommands;    // sent in order, none of them answered
    FieldQuery temperature;
    FieldQuery stability;
    Stability stable;
    QString setCommand;         // followed by the set-point with two decimals
    int FieldPacing::*setPause; // between a set-point and its read-back; null: none
    FieldQuery readBack;        // its tries are the read-backs of one set-point
    double tolerance;           // how far a read-back may lie from the set-point
    int setAttempts;
    QString strip; // characters removed from a number's answer
};

class Field : public Device
{
    Q_OBJECT
public:
    ~Field() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    // The model names of the field's row; no page asks for them: for the tests.
    virtual QStringList GetModelList();
    virtual QStringList GetCommunicationList();
    virtual bool GetID(QString &id);
    virtual bool StartOutput();
    // False when the answer is no finite number: a field that cannot say its temperature must never
    // be taken to be at 0 °C.
    virtual bool ReadTemp(double &t);
    virtual bool SetTemp(double setpoint);
    virtual bool GetStable(bool &stable);

protected:
    explicit Field(const FieldModel &model);
    // Every answer is a line: one begun in time is owed up to its line end.
    bool answersAreLines() const override;

private:
    using Accept = std::function<bool(const QString &reply)>;
    // Exchanges of `query` until an answer begins with its prefix and `accept` takes it.
    bool Ask(const FieldQuery &query, const Accept &accept);
    // The number an answer carries: the line without the row's strip characters, after the prefix.
    bool Number(const FieldQuery &query, const QString &reply, double &value) const;
    bool ConfirmSetpoint(double target);
    void Pause(int FieldPacing::*pause);

    const FieldModel &Model;
};
