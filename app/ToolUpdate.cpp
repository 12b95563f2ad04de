#include "ToolUpdate.h"

#include "Launcher.h"
#include "Prompt.h"
#include "Tool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

const QString ToolUpdate::ServerSetting = QStringLiteral("UpdateServer");
const QString ToolUpdate::DefaultServer =
    QStringLiteral("https://update.tovrel.com:8200/loske/index.php/Home/Update/");

namespace {

const QString Https = QStringLiteral("https");
const QString FallbackInstallerName = QStringLiteral("Tovrel_Setup.exe");
const QStringList InstallerArguments = {QStringLiteral("-style"), QStringLiteral("fusion")};

QString buildTag()
{
    return QSysInfo::WordSize == 64 ? QStringLiteral("_64?") : QStringLiteral("_32?");
}

// The installer goes beside the program on Windows; elsewhere the working directory holds all of
// the program's files, and the download with them.
QString downloadFolder()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Download");
#else
    return QDir::currentPath() + QStringLiteral("/Download");
#endif
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == Https && !url.host().isEmpty();
}

} // namespace

ToolUpdate::ToolUpdate(QWidget *parent)
    : QObject(parent)
    , TipTitle(tr("提示"))
    , ParentWidget(parent)
    , Manager(new QNetworkAccessManager(this))
    , CheckTimer(new QTimer(this))
    , Tls(QSslConfiguration::defaultConfiguration())
{
    // Redirects are followed only from https to https.
    Manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    CheckTimer->setSingleShot(true);
    connect(CheckTimer, &QTimer::timeout, this, &ToolUpdate::checkTimeout_slots);
}

ToolUpdate::~ToolUpdate()
{
    // The owner may go while a reply runs: its signals must not reach this object any more.
    for (QNetworkReply *reply : {CheckReply.data(), Reply.data()}) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
    }
    closeProgress();
    qInfo() << "退出Update";
}

void ToolUpdate::setTlsConfiguration(const QSslConfiguration &configuration)
{
    Tls = configuration;
}

void ToolUpdate::setTimeout(int ms)
{
    TimeoutMs = ms;
}

bool ToolUpdate::isBusy() const
{
    return CheckReply || Reply;
}

void ToolUpdate::checkUpdate(const QString &productName, const QString &query)
{
    if (isBusy())
        return;
    // An empty stored identifier is what the first read of the row leaves behind: not a choice.
    QString identifier;
    if (!Tool::getSystemSet(QStringLiteral("Name"), identifier) || identifier.isEmpty())
        identifier = productName;
    QString server;
    if (!Tool::getSystemSet(ServerSetting, server) || server.isEmpty())
        server = DefaultServer;

    // The stored identifier is text of the user's: it stays one path segment whatever it holds.
    const QUrl url(server + QString::fromLatin1(QUrl::toPercentEncoding(identifier)) + buildTag() + query);
    if (!isHttps(url)) {
        qWarning() << "更新服务器地址无效:" << server;
        finish(tr("服务器连接失败！"));
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(Tls);
    CheckReply = Manager->get(request);
    connect(CheckReply, &QNetworkReply::finished, this, &ToolUpdate::checkFinished_slots);
    CheckTimer->start(TimeoutMs);
}

void ToolUpdate::checkTimeout_slots()
{
    if (CheckReply) {
        qWarning() << "更新查询超时";
        CheckReply->abort();
    }
}

void ToolUpdate::checkFinished_slots()
{
    CheckTimer->stop();
    QNetworkReply *reply = CheckReply;
    CheckReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();

    QString message;
    bool newer = false;
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "更新查询失败:" << reply->errorString();
        message = tr("服务器连接失败！");
    } else {
        newer = parseReply(reply->readAll(), message);
    }

    if (newer) {
        // The message box is modal: this object may be gone when it returns.
        QPointer<ToolUpdate> self(this);
        const bool download =
            Prompt::instance().warningChoice(ParentWidget, TipTitle, message, tr("下载"), tr("取消"));
        if (!self)
            return;
        if (download) {
            downloadFile();
            return;
        }
        emit Finished_signals();
        return;
    }
    finish(message);
}

bool ToolUpdate::parseReply(const QByteArray &reply, QString &message)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject()) {
        message = tr("服务器连接失败！");
        return false;
    }
    // The server decides whether this version is the latest: it answers with the full object
    // only when there is something newer.
    const QJsonObject object = document.object();
    if (object.size() <= 2) {
        message = tr("当前已是最新版本！");
        return false;
    }
    const QString latest = object.value(QStringLiteral("latestVersion")).toString();
    const QString content = object.value(QStringLiteral("updateContent")).toString();
    DownloadUrl = object.value(QStringLiteral("updateFileUrl")).toString();
    message = tr("有新版：") + latest + tr("，是否更新？") + QStringLiteral("\n") + tr("更新内容：") +
              QStringLiteral("\n") + content;
    return true;
}

QString ToolUpdate::installerName(const QUrl &url)
{
    QString name = url.fileName(QUrl::FullyDecoded);
    // Folder parts of either platform, encoded or not, and characters no file name may hold.
    name = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral(R"([/\\])"))) + 1);
    name.remove(QRegularExpression(QStringLiteral(R"([\x00-\x1f<>:"|?*])")));
    name = name.trimmed();
    // Leading dots would make "..", "." or a hidden file; trailing dots and blanks vanish on Windows.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    static const QRegularExpression deviceName(QStringLiteral(R"(^(con|prn|aux|nul|com\d|lpt\d)(\..*)?$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (name.isEmpty() || deviceName.match(name).hasMatch())
        return FallbackInstallerName;
    return name;
}

void ToolUpdate::downloadFile()
{
    if (isBusy())
        return;
    if (DownloadUrl.isEmpty()) {
        finish(tr("下载地址为空！"));
        return;
    }
    const QUrl url = QUrl::fromUserInput(DownloadUrl);
    if (!isHttps(url)) {
        qWarning() << "下载地址不是https:" << DownloadUrl;
        finish(tr("下载地址无效！"));
        return;
    }
    const QString folder = downloadFolder();
    DownloadPath = folder + QStringLiteral("/") + installerName(url);
    // The installer's name appears only once the transfer is complete; until then the bytes go to
    // a temporary file beside it.
    DownloadFile = std::make_unique<QSaveFile>(DownloadPath);
    if (!QDir().mkpath(folder) || !DownloadFile->open(QIODevice::WriteOnly)) {
        qWarning() << "下载文件无法写入:" << DownloadPath;
        DownloadFile.reset();
        finish(tr("当前软件无写入权限！"));
        return;
    }

    Cancelled = false;
    WriteFailed = false;
    HeaderRead = false;
    ContentLength = -1;
    Received = 0;
    Progress = new QProgressDialog(tr("下载中..."), tr("取消"), 0, 100, ParentWidget);
    Progress->setWindowTitle(tr("下载"));
    Progress->setWindowModality(Qt::WindowModal);
    Progress->setAutoClose(false);
    Progress->setAutoReset(false);
    Progress->setMinimumDuration(0);
    connect(Progress, &QProgressDialog::canceled, this, &ToolUpdate::cancelDownload_slots);
    Progress->show();

    QNetworkRequest request(url);
    request.setSslConfiguration(Tls);
    // A stalled transfer ends as a failure instead of waiting for ever.
    request.setTransferTimeout(TimeoutMs);
    Reply = Manager->get(request);
    connect(Reply, &QNetworkReply::readyRead, this, &ToolUpdate::httpReadyRead_slots);
    connect(Reply, &QNetworkReply::finished, this, &ToolUpdate::httpFinished_slots);
}

void ToolUpdate::storeAvailable()
{
    const QByteArray data = Reply->readAll();
    if (!HeaderRead) {
        HeaderRead = true;
        bool ok = false;
        const qint64 length = Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        ContentLength = ok && length >= 0 ? length : -1;
        qInfo() << "文件大小：" << ContentLength;
        // Without a length only a busy bar can tell the user that something happens.
        if (Progress && ContentLength < 0)
            Progress->setRange(0, 0);
    }
    if (Cancelled || WriteFailed || !DownloadFile || data.isEmpty())
        return;
    if (DownloadFile->write(data) != data.size()) {
        qWarning() << "下载文件写入失败:" << DownloadFile->errorString();
        WriteFailed = true;
        Reply->abort();
        return;
    }
    Received += data.size();
}

void ToolUpdate::httpReadyRead_slots()
{
    if (!Reply)
        return;
    storeAvailable();
    // Last: a modal progress dialog processes events inside setValue, which may run the other
    // slots of this object.
    if (Progress && ContentLength > 0)
        Progress->setValue(int(qMin<qint64>(100, Received * 100 / ContentLength)));
}

void ToolUpdate::httpFinished_slots()
{
    if (!Reply)
        return;
    if (!Cancelled)
        storeAvailable();
    QNetworkReply *reply = Reply;
    Reply = nullptr;
    reply->deleteLater();
    closeProgress();
    qInfo() << "下载完成:" << DownloadPath;
    if (Cancelled) {
        emit Finished_signals();
        return;
    }
    if (!downloadComplete(*reply) || !DownloadFile->commit()) {
        qWarning() << "下载失败:" << reply->errorString() << "HTTP"
                   << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << "收到" << Received
                   << "预期" << ContentLength;
        DownloadFile.reset();
        finish(tr("下载失败！"));
        return;
    }
    DownloadFile.reset();
    handOver();
}

bool ToolUpdate::downloadComplete(const QNetworkReply &reply) const
{
    return reply.error() == QNetworkReply::NoError && !WriteFailed &&
           reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && isHttps(reply.url()) &&
           (ContentLength < 0 || Received == ContentLength);
}

void ToolUpdate::handOver()
{
    Launcher &launcher = Launcher::instance();
    if (!launcher.canStartInstaller()) {
        launcher.showFolder(QFileInfo(DownloadPath).absolutePath());
        finish(tr("安装程序已下载到：") + QDir::toNativeSeparators(DownloadPath));
        return;
    }
    if (launcher.startInstaller(QDir::toNativeSeparators(DownloadPath), InstallerArguments)) {
        launcher.quitApplication();
        return;
    }
    qWarning() << "安装程序启动失败:" << DownloadPath;
    finish(tr("安装程序启动失败！"));
}

void ToolUpdate::cancelDownload_slots()
{
    if (!Reply || Cancelled)
        return;
    qInfo() << "下载已取消";
    Cancelled = true;
    // Without a commit the temporary file goes: no half installer is left behind.
    DownloadFile.reset();
    closeProgress();
    Reply->abort();
}

void ToolUpdate::closeProgress()
{
    // Possibly called from inside the dialog's own setValue or signal: delete it later.
    if (Progress) {
        Progress->hide();
        Progress->deleteLater();
        Progress = nullptr;
    }
}

void ToolUpdate::finish(const QString &message)
{
    // The message box is modal: this object may be gone when it returns.
    QPointer<ToolUpdate> self(this);
    Prompt::instance().information(ParentWidget, TipTitle, message);
    if (self)
        emit Finished_signals();
}
