// Starting and ending the helper file system.
#include "FaultyMount.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

namespace kstrn::test {

// Checks the build, then the device, then the tool, and returns the first reason that fails; an
// empty string means all three are present.
std::string FaultyMount::Unavailable()
{
    if (std::string(KSTRN_FAULTY_FS_PATH).empty())
        return "built without libfuse3: no file system to fail sectors with";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse is missing or not usable here";
    if (!CommandSucceeds("command -v fusermount3"))
        return "fusermount3 is missing";
    return {};
}

FaultyMount::FaultyMount(const std::string& backing, std::uint64_t badOffset, Mode mode, const std::string& mountPoint)
    : m_mountPoint(mountPoint)
{
    // Returning here leaves m_pid at -1 and m_mounted false, so the destructor returns at once
    // without unmounting or removing anything.
    if (!Unavailable().empty())
        return;
    std::filesystem::create_directory(mountPoint);
    // Plain passes a null option, which ends execl's argument list one place early, so the helper
    // then gets only three arguments.
    const char* option = mode == Mode::RefuseDirect ? "refuse-direct" : mode == Mode::Hang ? "hang" : nullptr;
    m_pid = fork();
    if (m_pid == 0) {
        execl(KSTRN_FAULTY_FS_PATH, KSTRN_FAULTY_FS_PATH, backing.c_str(), std::to_string(badOffset).c_str(), mountPoint.c_str(), option,
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the forked child without running the test
        // process's exit handlers or flushing its streams.
        _exit(127);
    }
    // The mount shows as a different device under the mount point; give it a few seconds.
    struct stat parent {};
    stat(std::filesystem::path(mountPoint).parent_path().c_str(), &parent);
    // Polls at most 100 times, 50 ms apart, so about five seconds; it stops early once the mount
    // appears or the helper exits.
    for (int i = 0; i < 100 && m_pid > 0; ++i) {
        struct stat st {};
        // A device different from the parent directory's tells the mounted file apart from a file
        // of the same name lying in the plain directory.
        if (stat(File().c_str(), &st) == 0 && st.st_dev != parent.st_dev) {
            m_mounted = true;
            return;
        }
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;  // the helper ended: mounting was refused
            return;
        }
        usleep(50000);
    }
}

FaultyMount::~FaultyMount()
{
    // A helper that timed out without mounting still has m_pid > 0, so it is unmounted and stopped
    // below.
    if (m_pid < 0 && !m_mounted)
        return;
    // The lazy unmount detaches the mount even while a hung read still holds the file, which lets
    // the helper exit.
    CommandSucceeds("fusermount3 -u -z '" + m_mountPoint + "'");
    if (m_pid > 0) {
        int i = 0;
        // Waits about two seconds (100 tries of 20 ms) for the helper to exit; i reaches 100 only
        // on timeout, and the helper is then killed and reaped.
        while (waitpid(m_pid, nullptr, WNOHANG) == 0 && ++i < 100)
            usleep(20000);
        if (i == 100) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::filesystem::remove(m_mountPoint);
}

}  // namespace kstrn::test
