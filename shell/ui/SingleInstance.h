// Only one copy of the program runs per user.  The first holds a lock file
// named after UniqueAppStr and listens on a local socket of the same name; a
// later copy finds the lock, asks the first to come to the front and ends.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace orv::ui {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `folder`: where the lock and the socket live; the user's runtime folder
    // (or the temporary folder) when empty.
    explicit SingleInstance(const QString& name, const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first instance (it now holds the guard), false when
    // another instance runs.  A guard that cannot be set up at all counts as
    // first: the program then runs without it.
    bool acquire();
    // From a later instance: asks the first to come to the front.  True once
    // the first has acknowledged.
    bool notifyFirst(int timeoutMs = 2000);

    QString lockPath() const { return lockPath_; }
    QString serverName() const { return serverName_; }

signals:
    void activationRequested();

private:
    QString lockPath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace orv::ui
