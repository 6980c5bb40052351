// A test file system over one backing file: a real kernel read that fails, or that hangs, mounted for one test.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kstrn::test {

// The helper file system mounted for one test, and always unmounted and ended when the test ends.
// Its one file, File(), reads the backing file; a request touching the 512 bytes at badOffset fails with EIO.
class FaultyMount {
public:
    // RefuseDirect: no reads around the page cache; Hang: every read waits until the mount ends, as on a dying disk.
    enum class Mode { Plain, RefuseDirect, Hang };

    FaultyMount(const std::string& backing, std::uint64_t badOffset, Mode mode, const std::string& mountPoint);
    ~FaultyMount();
    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    // Why no test file system can be mounted here (no libfuse3, /dev/fuse or fusermount3), or empty.
    static std::string Unavailable();

    // False where FUSE is missing or mounting is refused; the test then says so and skips.
    bool Mounted() const { return m_mounted; }
    std::string File() const { return m_mountPoint + "/source.wav"; }

private:
    std::string m_mountPoint;
    pid_t m_pid = -1;
    bool m_mounted = false;
};

}  // namespace kstrn::test
