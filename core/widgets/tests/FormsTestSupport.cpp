#include "FormsTestSupport.h"

#include <QApplication>

namespace formstest {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "core_tests";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends: widgets of later tests need it.
    static QApplication *application = new QApplication(argc, argv);
    (void)application;
}

} // namespace formstest
