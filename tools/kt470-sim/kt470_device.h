// The KT470's answers: one reply text (without its end mark) per command,
// from and to the device memory.
#pragma once

#include <string>

#include "device_memory.h"

namespace kt470sim {

class Kt470Device {
 public:
  explicit Kt470Device(DeviceMemory& memory) : memory_(memory) {}

  std::string Answer(const std::string& command);

  // The program closed the port: the device is locked again.
  void EndConnection() { unlocked_ = false; }

 private:
  std::string FuelCount() const;
  std::string Fuel(const std::string& argument) const;
  std::string Counts() const;
  std::string Customer(const std::string& argument) const;
  std::string Record(const std::string& argument) const;
  std::string Block(const std::string& argument) const;
  std::string DeleteAll();
  std::string StoreCustomer(const std::string& payload);

  DeviceMemory& memory_;
  bool unlocked_ = false;
};

}  // namespace kt470sim
