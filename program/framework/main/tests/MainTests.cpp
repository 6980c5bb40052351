// Runs the machinery tests under the program's own application object, so its error handler is in force.
#include <QtTest>

#include "main/MendoApplication.h"
#include "main/tests/MainTests.h"

std::vector<MakeTest>& MainTests()
{
    static std::vector<MakeTest> tests;
    return tests;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    mendo::TMendoApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : MainTests())
        failed += QTest::qExec(make().get(), argc, argv);
    return failed;
}
