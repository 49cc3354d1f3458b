#pragma once

// When the running process started, in seconds since the epoch: a file older than that
// cannot be one this process is writing.
namespace core {

double processStartTime();

} // namespace core
