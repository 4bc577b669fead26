// The computer's clock: local date and time.
#pragma once

namespace dk {

struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace dk
