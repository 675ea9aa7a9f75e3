// The interrupts a run is tested with, as test parameters.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

namespace kovre::testing {

struct Interrupt {
  int signal;
  const char* name;
  // Typed on the terminal instead of sent with kill.
  const char* keys = nullptr;
};

inline void PrintTo(const Interrupt& interrupt, std::ostream* out) { *out << interrupt.name; }

inline std::string interrupt_name(const ::testing::TestParamInfo<Interrupt>& info) {
  return info.param.name;
}

inline const auto kInterruptSignals =
    ::testing::Values(Interrupt{SIGINT, "SIGINT"}, Interrupt{SIGTERM, "SIGTERM"},
                      Interrupt{SIGHUP, "SIGHUP"});

}  // namespace kovre::testing
