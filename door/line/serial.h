// The caller's line: a serial line, or the telnet socket of a DOOR32.SYS
// board (door/line/telnet_line.h), behind the same calls. The port index
// selects the device; MODEM.CFG may name another one. Waiting for input is
// done by the input layer, which polls SerialPollFd() together with the
// local keyboard.
#pragma once

#include <cstdint>
#include <string>

void SerialStart();                        // program start: serialOpen false
// Opens the device chosen for the port index (see door/session/modem_config.h).
void OpenSerialLine(int port);
void SerialSend(uint8_t byte, int port);   // waits as long as needed (bounded)
bool SerialCharReady(int port);
uint8_t SerialReceive(int port);           // 0 when nothing is delivered
bool CarrierLost(int port);
void CloseSerial();                        // exit step: restores the line's settings

// The open line's file descriptor for poll(), or -1 when no line is open.
int SerialPollFd();

// What ReadModemConfig chose for a port index: the device opened, the port
// address, and the CTS setting (bit 0 set: SerialSend waits for CTS).
std::string SerialDevicePath(int port);
int SerialPortAddress(int port);
uint8_t SerialCtsSetting();

// The choices MODEM.CFG makes. A preset is one of the four port addresses
// (false when `address` is none of them); a device is any path.
bool ChooseSerialPreset(int port, long address);
void SetSerialDevice(int port, const std::string& device);
void SetSerialCts(uint8_t setting);
