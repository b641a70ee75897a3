// A slow share for the tests: a FUSE file system that passes a folder through and sleeps in each
// read and write of a file's contents, as an overloaded file server does. Opening, listing and
// the file's time and size stay quick (the wineserver opens files; a hanging open would hang the
// whole prefix). The folder's ".delays" file says how slow: "<read ms> <write ms> [fail]", read
// again at each call; "fail" makes every write fail with EIO after its wait.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* backing;

static void Full(char* out, size_t size, const char* path) { snprintf(out, size, "%s%s", backing, path); }

struct Delays {
  long readMs;
  long writeMs;
  int failWrites;
};

static struct Delays ReadDelays(void) {
  struct Delays delays = {0, 0, 0};
  char path[4096];
  Full(path, sizeof path, "/.delays");
  FILE* file = fopen(path, "r");
  if (!file) return delays;
  char word[16] = "";
  if (fscanf(file, "%ld %ld %15s", &delays.readMs, &delays.writeMs, word) >= 2)
    delays.failWrites = strcmp(word, "fail") == 0;
  fclose(file);
  return delays;
}

static void Wait(long ms) {
  struct timespec time = {ms / 1000, (ms % 1000) * 1000000L};
  while (ms > 0 && nanosleep(&time, &time) != 0) {
  }
}

static int Getattr(const char* p, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  char path[4096];
  Full(path, sizeof path, p);
  return lstat(path, st) == 0 ? 0 : -errno;
}

static int Readdir(const char* p, void* buf, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  char path[4096];
  Full(path, sizeof path, p);
  DIR* dir = opendir(path);
  if (!dir) return -errno;
  for (struct dirent* entry; (entry = readdir(dir));) fill(buf, entry->d_name, NULL, 0, 0);
  closedir(dir);
  return 0;
}

static int Open(const char* p, struct fuse_file_info* fi) {
  char path[4096];
  Full(path, sizeof path, p);
  const int fd = open(path, fi->flags);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int Create(const char* p, mode_t mode, struct fuse_file_info* fi) {
  char path[4096];
  Full(path, sizeof path, p);
  const int fd = open(path, fi->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int Read(const char* p, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  (void)p;
  Wait(ReadDelays().readMs);
  const ssize_t got = pread((int)fi->fh, buf, size, offset);
  return got < 0 ? -errno : (int)got;
}

static int Write(const char* p, const char* buf, size_t size, off_t offset,
                 struct fuse_file_info* fi) {
  (void)p;
  const struct Delays delays = ReadDelays();
  Wait(delays.writeMs);
  if (delays.failWrites) return -EIO;
  const ssize_t put = pwrite((int)fi->fh, buf, size, offset);
  return put < 0 ? -errno : (int)put;
}

static int Release(const char* p, struct fuse_file_info* fi) {
  (void)p;
  close((int)fi->fh);
  return 0;
}

static int Fsync(const char* p, int dataOnly, struct fuse_file_info* fi) {
  (void)p;
  (void)dataOnly;
  return fsync((int)fi->fh) == 0 ? 0 : -errno;
}

static int Rename(const char* from, const char* to, unsigned int flags) {
  (void)flags;
  char a[4096];
  char b[4096];
  Full(a, sizeof a, from);
  Full(b, sizeof b, to);
  return rename(a, b) == 0 ? 0 : -errno;
}

static int Unlink(const char* p) {
  char path[4096];
  Full(path, sizeof path, p);
  return unlink(path) == 0 ? 0 : -errno;
}

static int Truncate(const char* p, off_t size, struct fuse_file_info* fi) {
  if (fi) return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
  char path[4096];
  Full(path, sizeof path, p);
  return truncate(path, size) == 0 ? 0 : -errno;
}

static int Utimens(const char* p, const struct timespec times[2], struct fuse_file_info* fi) {
  (void)fi;
  char path[4096];
  Full(path, sizeof path, p);
  return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : -errno;
}

static int Chmod(const char* p, mode_t mode, struct fuse_file_info* fi) {
  (void)fi;
  char path[4096];
  Full(path, sizeof path, p);
  return chmod(path, mode) == 0 ? 0 : -errno;
}

static int Mkdir(const char* p, mode_t mode) {
  char path[4096];
  Full(path, sizeof path, p);
  return mkdir(path, mode) == 0 ? 0 : -errno;
}

static const struct fuse_operations kOperations = {
    .getattr = Getattr, .readdir = Readdir, .open = Open,       .create = Create,
    .read = Read,       .write = Write,     .release = Release, .fsync = Fsync,
    .rename = Rename,   .unlink = Unlink,   .truncate = Truncate, .utimens = Utimens,
    .chmod = Chmod,     .mkdir = Mkdir,
};

// slowfs <backing folder> <mount point> [fuse options]
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  backing = argv[1];
  argv[1] = argv[0];
  return fuse_main(argc - 1, argv + 1, &kOperations, NULL);
}
