#pragma once
// ToolUpdate: asks the update server whether a newer version exists, tells the user the answer
// and, when the user wants it, downloads the new installer. Everything runs in the GUI thread
// without blocking it: the check and the download are replies of a network manager, the check
// has a time limit, and nothing outlives the widget that owns this object.
//
// The downloaded installer is trusted only as far as its transfer: https all the way, HTTP 200,
// the announced length reached. Only then is it given its real name, and only the Windows build
// hands it to the launcher; elsewhere it is kept and its folder shown.

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QProgressDialog;
class QSaveFile;
class QTimer;
class QUrl;
class QWidget;

class ToolUpdate : public QObject
{
    Q_OBJECT
public:
    // SystemSet row with the base URL of the update server; empty means DefaultServer.
    static const QString ServerSetting;
    static const QString DefaultServer;
    static constexpr int DefaultTimeoutMs = 15000;

    // parent owns this object and is the parent of its message boxes and progress dialog.
    explicit ToolUpdate(QWidget *parent);
    ~ToolUpdate() override;

    // The TLS settings of every request (certificates are always verified); the process default
    // unless set. Only the tests set it, to trust their own server.
    void setTlsConfiguration(const QSslConfiguration &configuration);
    // Longest wait for the check's answer and for any progress of the download; DefaultTimeoutMs
    // unless set. Only the tests set it, to shorten the wait.
    void setTimeout(int ms);

    // Starts the check; the answer is shown to the user when it arrives. Ignored while a check or
    // a download runs.
    void checkUpdate(const QString &productName, const QString &query);
    // True when the reply announces a newer version; message is what the user is told.
    bool parseReply(const QByteArray &reply, QString &message);
    // Starts the download of the installer the last reply named.
    void downloadFile();

    bool isBusy() const;
    // A file name for the installer that stays inside the download folder whatever the URL holds.
    static QString installerName(const QUrl &url);

signals:
    // A check or a download has come to its end, whatever the outcome.
    void Finished_signals();

private slots:
    void checkFinished_slots();
    void checkTimeout_slots();
    void httpReadyRead_slots();
    void httpFinished_slots();
    void cancelDownload_slots();

private:
    // Tells the user the outcome and announces the end of the check or download.
    void finish(const QString &message);
    void storeAvailable();
    void closeProgress();
    bool downloadComplete(const QNetworkReply &reply) const;
    void handOver();

    const QString TipTitle;
    qint64 ContentLength = -1; // -1 when the server announced no length
    qint64 Received = 0;
    bool HeaderRead = false;
    bool Cancelled = false;
    bool WriteFailed = false;
    std::unique_ptr<QSaveFile> DownloadFile;
    QString DownloadUrl;
    QString DownloadPath;
    QPointer<QWidget> ParentWidget;
    QPointer<QNetworkReply> CheckReply;
    QPointer<QNetworkReply> Reply;
    QNetworkAccessManager *Manager;
    QPointer<QProgressDialog> Progress;
    QTimer *CheckTimer;
    QSslConfiguration Tls;
    int TimeoutMs = DefaultTimeoutMs;
};
