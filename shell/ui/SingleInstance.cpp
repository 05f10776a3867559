#include "shell/ui/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace orv::ui {
namespace {

const QByteArray Request = "activate\n";
const QByteArray Acknowledge = "ok\n";

QString defaultFolder()
{
    QString f = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (f.isEmpty())
        f = QDir::tempPath();
    return f;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent) : QObject(parent)
{
    const QDir dir(folder.isEmpty() ? defaultFolder() : folder);
    lockPath_ = dir.filePath(name + QStringLiteral(".lock"));
    serverName_ = dir.filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

bool SingleInstance::acquire()
{
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a process that no longer runs is taken over; age alone
    // never makes a lock stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError)
            return false;
        return true; // no guard possible; run without it
    }
    QLocalServer::removeServer(serverName_); // a socket left behind by a crash
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine())
                    return;
                if (s->readLine(64) == Request) {
                    s->write(Acknowledge);
                    s->flush();
                    emit activationRequested();
                }
                s->disconnectFromServer();
            });
        }
    });
    server_->listen(serverName_); // without it the program still runs, only unreachable
    return true;
}

bool SingleInstance::notifyFirst(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The first instance may hold the lock a moment before it listens.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(std::min<qint64>(250, std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(Request);
            socket.flush();
            while (!socket.canReadLine() && !deadline.hasExpired())
                if (!socket.waitForReadyRead(std::max<qint64>(1, deadline.remainingTime())))
                    break;
            return socket.canReadLine() && socket.readLine(64) == Acknowledge;
        }
        QThread::msleep(40);
    }
    return false;
}

} // namespace orv::ui
