/*
 * Declares the status type that every disc-library call returns and its named values. 1 means
 * success and 0 a plain failure. Negative codes are entries of the error message table: -2 to -49
 * cover manager, adapter, target and sense errors, and values from -100 down are the library's
 * own.
 */
#pragma once

#include <cstdint>

namespace tunovex {

// The result of every disc-library operation: 1 success, 0 a generic failure, negative values
// the codes of the error message table.
using DiscStatus = int32_t;

namespace DiscCode {
// Callers compare against this exact value, so any other value, 0 included, counts as not
// succeeded.
inline constexpr DiscStatus kSuccess = 1;
inline constexpr DiscStatus kFailure = 0;
inline constexpr DiscStatus kUserAborted = -100;
// StartDiscLibrary raises this, carrying the failed start's own code as the secondary code.
inline constexpr DiscStatus kInitFailed = -1;
// LoadManager returns this when the loader gives no manager, and Inquiry returns it when no
// manager is loaded.
inline constexpr DiscStatus kNoManager = -2;
inline constexpr DiscStatus kNoEntryPoint = -3;
// LoadManager returns this after unloading a manager whose support information is not completed.
inline constexpr DiscStatus kNoSupportInfo = -4;
inline constexpr DiscStatus kRequestAborted = -5;
inline constexpr DiscStatus kAbortFailed = -6;
inline constexpr DiscStatus kInvalidRequest = -7;
inline constexpr DiscStatus kInvalidAdapter = -8;
inline constexpr DiscStatus kNoDevice = -9;
inline constexpr DiscStatus kInvalidRequestBlock = -10;
inline constexpr DiscStatus kBadAlignment = -11;
inline constexpr DiscStatus kIllegalMode = -12;
inline constexpr DiscStatus kNoHelperDriver = -13;
inline constexpr DiscStatus kManagerInitFailure = -14;
inline constexpr DiscStatus kManagerBusy = -15;
inline constexpr DiscStatus kBufferTooBig = -16;
inline constexpr DiscStatus kMismatchedComponents = -17;
inline constexpr DiscStatus kNoAdapters = -18;
inline constexpr DiscStatus kNoResources = -19;
inline constexpr DiscStatus kUnexpectedError = -20;
inline constexpr DiscStatus kTimedOut = -21;
inline constexpr DiscStatus kWaitFailed = -22;
inline constexpr DiscStatus kQueueFailed = -23;
inline constexpr DiscStatus kTransactionTimeout = -24;
inline constexpr DiscStatus kExpired = -25;
inline constexpr DiscStatus kMessageReject = -26;
inline constexpr DiscStatus kBusReset = -27;
inline constexpr DiscStatus kParityError = -28;
inline constexpr DiscStatus kSenseFailed = -29;
inline constexpr DiscStatus kSelectionTimeout = -30;
inline constexpr DiscStatus kDataOverrun = -31;
inline constexpr DiscStatus kBusFree = -32;
inline constexpr DiscStatus kBusFailure = -33;
inline constexpr DiscStatus kUnexpectedAdapterError = -34;
inline constexpr DiscStatus kTargetBusy = -35;
inline constexpr DiscStatus kReservationConflict = -36;
inline constexpr DiscStatus kUnexpectedTargetError = -37;
inline constexpr DiscStatus kRecovered = -38;
inline constexpr DiscStatus kNotReady = -39;
inline constexpr DiscStatus kMediumError = -40;
inline constexpr DiscStatus kHardwareError = -41;
inline constexpr DiscStatus kIllegalRequest = -42;
inline constexpr DiscStatus kUnitAttention = -43;
inline constexpr DiscStatus kBlankMedium = -44;
inline constexpr DiscStatus kDeviceBusy = -45;
inline constexpr DiscStatus kAbortedCommand = -46;
inline constexpr DiscStatus kVolumeOverflow = -47;
inline constexpr DiscStatus kEndOfMedium = -48;
inline constexpr DiscStatus kUnexpectedSense = -49;
// The table-of-contents checks raise this with a message they build as the only argument.
inline constexpr DiscStatus kText = -101;  // the message is its one text argument
// Raised when a data track's first sector holds a mode byte other than 0, 1 or 2.
inline constexpr DiscStatus kBugcheck = -102;
inline constexpr DiscStatus kNoMemory = -103;
inline constexpr DiscStatus kNotImplemented = -104;
inline constexpr DiscStatus kCommandFailed = -105;
inline constexpr DiscStatus kAudioReadFailed = -106;
inline constexpr DiscStatus kDataReadFailed = -107;
inline constexpr DiscStatus kInvalidBlockLength = -143;
inline constexpr DiscStatus kInvalidDataType = -144;
inline constexpr DiscStatus kBadCdText = -317;
}  // namespace DiscCode

}  // namespace tunovex
