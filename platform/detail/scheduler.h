// The device's delayed and repeating named calls and its running routines (frame steps 6 and 7).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace platform {

class Device;
class Script;
struct OpInfo;

struct Scheduler {
    explicit Scheduler(Device& device);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed (repeating = false) and repeating calls of `op` on `script`.
    void invoke(Script& script, const OpInfo& op, float delay, float interval, bool repeating);
    // Cancels the pending calls of `op` on `script`; an empty name cancels all of the script's.
    void cancel(const Script& script, std::string_view op, bool all);
    bool isInvoking(const Script& script, std::string_view op) const;
    std::size_t pendingCalls() const;

    RoutineId startRoutine(Script& script, Routine::Handle handle);
    void stopRoutine(const Script& script, RoutineId id);
    void stopAllRoutines(const Script& script);
    std::size_t runningRoutines() const;

    // Frame steps 6 and 7.
    void runRoutines();
    void runDueCalls();

    // The script's object is going away: its calls and routines end without another step.
    void forget(const Script& script);
    // Drops everything (device teardown).
    void clear();

private:
    struct Call {
        double due;
        uint64_t seq;
        Script* script;
        ObjectId object;
        const OpInfo* op;
        float interval;
        bool repeating;
        bool live;
    };
    struct Entry {
        RoutineId id;
        Script* script;
        ObjectId object;
        Routine::Handle leaf;  // the innermost running routine of the chain
        uint64_t waitSeq;
        uint64_t waitFrame;
        bool running;
        bool dead;
    };
    void drive(std::size_t index);
    static void destroyChain(Entry& e);
    bool ready(const Entry& e) const;
    void compactRoutines();
    void compactCalls();

    Device& device_;
    std::vector<Call> calls_;
    std::vector<Entry> routines_;
    std::vector<uint32_t> order_;
    uint64_t callSeq_ = 0;
    uint64_t waitSeq_ = 0;
    RoutineId lastRoutine_ = 0;
    int callDepth_ = 0;
    int routineDepth_ = 0;
};

}  // namespace platform
