// The floor a visit is measured against: what any program showing the same
// visit must do at least. It reads every file of the game directory once
// and the keys on standard input, then writes the visit's output one byte
// per write, as the door must (no buffering: each byte reaches the caller
// before the next is sent), to standard output and, for a caller on a
// serial line, to the line as well.
//   floor_writer OUTPUT_FILE [LINE_DEVICE]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadAll(int fd) {
  std::vector<char> bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

void WriteByte(int fd, char byte) {
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor_writer OUTPUT_FILE [LINE_DEVICE]\n");
    return 2;
  }
  size_t seen = 0;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d)) {
      int fd = open(e->d_name, O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st {};
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) seen += ReadAll(fd).size();
      close(fd);
    }
    closedir(d);
  }
  seen += ReadAll(STDIN_FILENO).size();

  int out = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (out < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> output = ReadAll(out);
  close(out);
  int line = -1;
  if (argc > 2) {
    line = open(argv[2], O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0) {
      std::perror(argv[2]);
      return 1;
    }
  }
  for (char byte : output) {
    if (line >= 0) WriteByte(line, byte);
    WriteByte(STDOUT_FILENO, byte);
  }
  if (line >= 0) close(line);
  return seen == 0 ? 1 : 0;
}
