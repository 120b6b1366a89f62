// The caller's line: a serial line, or the telnet socket of a DOOR32.SYS
// board (door/line/telnet_line.h), behind the same calls. The port index
// selects the device; MODEM.CFG may name another one. Waiting for input is
// done by the input layer, which polls SerialPollFd() together with the
// local keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void SerialStart();                        // program start: serialOpen false
// Opens the device chosen for the port index (see door/session/modem_config.h).
void OpenSerialLine(int port);
// What is sent to the line is gathered and goes out at SerialFlush, in as
// few writes as the line takes; a flush waits for room as long as needed
// (bounded: 30 s without progress, or a stop signal).
void SerialSend(uint8_t byte, int port);
void SerialSendBytes(const char* bytes, size_t count, int port);
void SerialFlush();
bool SerialCharReady(int port);
uint8_t SerialReceive(int port);           // 0 when nothing is delivered
bool CarrierLost(int port);
// Exit step: the last flush, a wait of at most a second until the line has
// sent everything, then the line's settings restored.
void CloseSerial();

// The open line's file descriptor for poll(), or -1 when no line is open.
int SerialPollFd();

// What ReadModemConfig chose for a port index: the device opened, the port
// address, and the CTS setting (bit 0 set: a flush waits for CTS while the line is full).
std::string SerialDevicePath(int port);
int SerialPortAddress(int port);
uint8_t SerialCtsSetting();

// The choices MODEM.CFG makes. A preset is one of the four port addresses
// (false when `address` is none of them); a device is any path.
bool ChooseSerialPreset(int port, long address);
void SetSerialDevice(int port, const std::string& device);
void SetSerialCts(uint8_t setting);
