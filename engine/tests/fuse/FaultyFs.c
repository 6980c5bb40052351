/* Test helper: a FUSE file system with one file, source.wav, read from a backing file, whose one 512-byte range fails with EIO.
   With "refuse-direct" after the mount point it refuses opens that bypass the page cache; with "hang" every read waits
   until the file system is ended, as on a dying disk. */
#define FUSE_USE_VERSION 31

#define _GNU_SOURCE /* O_DIRECT */
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kFile[] = "/source.wav";
static int g_backing = -1;
static off_t g_size;
static off_t g_bad; /* the first byte of the failing range */
static int g_refuseDirect;
static int g_hang;

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, kFile) != 0)
        return -ENOENT;
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = g_size;
    return 0;
}

static int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                   enum fuse_readdir_flags flags)
{
    (void)offset, (void)fi, (void)flags;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buf, ".", NULL, 0, 0);
    fill(buf, "..", NULL, 0, 0);
    fill(buf, kFile + 1, NULL, 0, 0);
    return 0;
}

static int Open(const char* path, struct fuse_file_info* fi)
{
    if (strcmp(path, kFile) != 0)
        return -ENOENT;
    if (g_refuseDirect && (fi->flags & O_DIRECT))
        return -EINVAL;
    return (fi->flags & O_ACCMODE) == O_RDONLY ? 0 : -EACCES;
}

/* Like a disk: a request that touches the bad range fails whole, whatever else it asks for. */
static int Read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path, (void)fi;
    while (g_hang)
        pause();
    if (offset < g_bad + 512 && offset + (off_t)size > g_bad)
        return -EIO;
    const ssize_t got = pread(g_backing, buf, size, offset);
    return got < 0 ? -errno : (int)got;
}

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && (strcmp(argv[4], "refuse-direct") == 0 || strcmp(argv[4], "hang") == 0))) {
        fprintf(stderr, "usage: %s BACKING-FILE BAD-OFFSET MOUNTPOINT [refuse-direct | hang]\n", argv[0]);
        return 2;
    }
    /* Unmount and go when the test that started us dies. */
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct stat st;
    g_backing = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (g_backing < 0 || fstat(g_backing, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    g_size = st.st_size;
    g_bad = strtoll(argv[2], NULL, 10);
    g_refuseDirect = argc == 5 && strcmp(argv[4], "refuse-direct") == 0;
    g_hang = argc == 5 && strcmp(argv[4], "hang") == 0;

    static const struct fuse_operations ops = {.getattr = GetAttr, .open = Open, .read = Read, .readdir = ReadDir};
    char* args[] = {argv[0], "-f", "-s", "-o", "ro,fsname=faultyfs", argv[3], NULL};
    return fuse_main(6, args, &ops, NULL);
}
