// A program that holds the single-instance guard, for the tests: the first
// copy prints "first" and waits to be told to come to the front ("activated",
// exit 0); a later copy tells it and prints "second told" or "second untold".
#include "shell/ProgramInfo.h"
#include "shell/ui/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: single_instance_probe FOLDER\n");
        return 2;
    }
    orv::ui::SingleInstance guard(QString::fromUtf8(orv::UniqueAppStr), QString::fromLocal8Bit(argv[1]));
    if (!guard.acquire()) {
        const bool told = guard.notifyFirst(5000);
        std::printf("second %s\n", told ? "told" : "untold");
        return told ? 0 : 3;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QObject::connect(&guard, &orv::ui::SingleInstance::activationRequested, &app, [] {
        std::printf("activated\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(4); }); // never hang a test run
    return QCoreApplication::exec();
}
