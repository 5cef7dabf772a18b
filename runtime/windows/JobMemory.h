#pragma once

#include <cstdint>
#include <optional>

namespace runtime {

// The memory limits of the job object a process runs in, and what it and the job use. The
// job's use is known only as its peak, which is never less than its use now.
struct JobMemory {
    std::optional<std::uint64_t> processLimit;
    std::optional<std::uint64_t> jobLimit;
    std::uint64_t processPrivateBytes = 0;
    std::uint64_t jobPeakBytes = 0;
};

// The job this process runs in, as the system reports it; nothing outside a job.
std::optional<JobMemory> currentJobMemory();

// What the job's limits still let the process commit; the largest number where it sets none.
std::uint64_t jobMemoryLeft(const JobMemory& job);

} // namespace runtime
