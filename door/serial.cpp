// Placeholder serial line until the real driver lands: nothing is open.
#include "door/serial.h"

void SerialStart() {}
void ReadModemConfig(int) {}
void OpenSerial(int) {}
void SerialSend(uint8_t, int) {}
bool SerialCharReady(int) { return false; }
uint8_t SerialReceive(int) { return 0; }
bool CarrierLost(int) { return false; }
void CloseSerial() {}
int SerialPollFd() { return -1; }
