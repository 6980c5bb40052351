// The test classes of the main window's machinery, run one after another by MainTests.cpp.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

using MakeTest = std::function<std::unique_ptr<QObject>()>;
std::vector<MakeTest>& MainTests();

// Registers a test class at start-up.
template <typename Test> struct RegisterMainTest {
    RegisterMainTest()
    {
        MainTests().push_back([] { return std::make_unique<Test>(); });
    }
};
