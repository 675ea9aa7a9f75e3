// The kind of call a host's error table reads a failure for.
#pragma once

namespace kovre::host {

// A rename reports some refusals differently from the other calls: a target it may not
// take is "already exists", and a refusal for an unforeseen reason is an illegal call.
enum class HostCall { kFileAccess, kRename };

}  // namespace kovre::host
