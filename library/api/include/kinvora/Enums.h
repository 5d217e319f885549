/*
 * Plain 32-bit enumerations of the library's settings: library mode, board type, step size, auto
 * power-down, and the polarity of the enable and limit-switch inputs.
 */
#pragma once
#include <cstdint>

namespace kinvora {

enum LibModeEnum : int32_t { eLibNormal = 0, eLibExport = 1 };

enum BoardTypeEnum : int32_t { eBoard_KRO = 0, eBoard_VAKT_on_A = 1, eBoard_VAKT_on_B = 2 };

// The values are consecutive codes, not divisors: e256_Step is 8 and e5_Step is 9.
enum StepSizeEnum : int32_t {
    eFull_Step = 0, eHalf_Step = 1, eQuarter_Step = 2, e8_Step = 3, e16_Step = 4,
    e32_Step = 5, e64_Step = 6, e128_Step = 7, e256_Step = 8, e5_Step = 9,
    e10_Step = 10, e25_Step = 11, e50_Step = 12, e125_Step = 13, e250_Step = 14
};

enum AutoPowerDownEnum : int32_t { eAutoPowerDown_Active = 0, eAutoPowerDown_NotActive = 1 };

enum EnablePolarityEnum : int32_t { eEnablePolarity_ActiveLow = 0, eEnablePolarity_ActiveHigh = 1 };

enum LimitSwitchPolarityEnum : int32_t {
    eLimitSwitchPolarity_ActiveLow = 0, eLimitSwitchPolarity_ActiveHigh = 1
};

}  // namespace kinvora
