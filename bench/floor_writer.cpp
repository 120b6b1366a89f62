// The floor a visit is measured against: what any program showing the same
// visit must do at least. It reads every file of the game directory once
// and the keys on standard input, then writes the visit's output one byte
// per write, as the door must (no buffering: each byte reaches the caller
// before the next is sent), to standard output and, for a caller on a
// serial line, to the line as well.
//   floor_writer OUTPUT_FILE [LINE_DEVICE]
//
// The floor of the wire, for a caller who types each key once the door
// waits for it: each segment (what is sent between two waits, given by the
// output's size at each wait) in one write, to standard output or to the
// socket of the given descriptor; then the files the visit changed (copies
// in SAVED_DIR) saved as durably as the door must: each new file flushed
// and renamed over the old one, then the directory flushed once.
//   floor_writer OUTPUT_FILE --segments SEGMENTS_FILE SAVED_DIR [SOCKET_FD]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

void WriteAll(int fd, const char* bytes, size_t count, bool socket) {
  while (count > 0) {
    ssize_t n = socket ? send(fd, bytes, count, MSG_NOSIGNAL) : write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

std::vector<char> ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<char> bytes = ReadAll(fd);
  close(fd);
  return bytes;
}

int WireFloor(const std::vector<char>& output, const std::string& segmentsFile, const std::string& savedDir, int socketFd) {
  const int out = socketFd >= 0 ? socketFd : STDOUT_FILENO;
  std::vector<char> ends = ReadFile(segmentsFile);
  size_t from = 0, value = 0;
  for (char c : ends) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<size_t>(c - '0');
      continue;
    }
    if (value > from && value <= output.size()) {
      WriteAll(out, output.data() + from, value - from, socketFd >= 0);
      from = value;
    }
    value = 0;
  }
  DIR* d = opendir(savedDir.c_str());
  if (d == nullptr) return 1;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::vector<char> bytes = ReadFile(savedDir + "/" + name);
    std::string fresh = name + ".floor";
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    WriteAll(fd, bytes.data(), bytes.size(), false);
    fsync(fd);
    close(fd);
    if (rename(fresh.c_str(), name.c_str()) != 0) return 1;
  }
  closedir(d);
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  if (socketFd >= 0) close(socketFd);
  return 0;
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
  const bool wire = argc > 4 && std::string(argv[2]) == "--segments";
  if (wire) {
    // The keys are on the terminal already; a terminal's input has no end,
    // and its descriptor is the output's too, so it stays blocking.
    char buffer[4096];
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      seen += static_cast<size_t>(n);
    }
  } else {
    seen += ReadAll(STDIN_FILENO).size();
  }

  int out = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (out < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> output = ReadAll(out);
  close(out);
  if (wire) {
    if (WireFloor(output, argv[3], argv[4], argc > 5 ? std::atoi(argv[5]) : -1) != 0) return 1;
    return seen == 0 ? 1 : 0;
  }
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
