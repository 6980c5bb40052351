// A test fixture whose repairs write into a temporary folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"

namespace kstrn::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(m_outDir);
        setenv("TMPDIR", m_outDir.c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // Writes bytes as a source file in the test's folder and returns its path.
    std::string Source(const Bytes& bytes, const std::string& name = "source.wav")
    {
        const std::string path = m_dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    std::string OutputDir() const { return m_outDir; }

    TempDir m_dir;
    std::string m_outDir = m_dir.File("out");
};

}  // namespace kstrn::test
