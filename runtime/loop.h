// The event thread's inbox. Everything the game does runs on one event thread; other threads
// (the HTTP worker, the audio callback) hand their results over through post(), and the loop
// runs them one at a time between frames.
//
// Outside work whose answer will be posted (an HTTP request) is counted, so the headless loop can
// wait for it before a frame: under the simulated clock a request is answered at the next frame,
// which keeps driver runs repeatable. The wait is bounded: once a frame has waited its time in
// vain, the frames after it do not wait at all until every piece of outside work has answered,
// so a peer that holds its answers costs one pause, not one per frame.
#pragma once

#include <functional>

namespace vx::rt {

// Thread-safe: queues fn to run on the event thread.
void post(std::function<void()> fn);

// Event thread: runs everything posted so far, in posting order. Work posted meanwhile waits for
// the next call.
void run_posted();

// Thread-safe bookkeeping of outside work that will post its answer. Call finished() after the
// answer has been posted.
void external_work_started();
void external_work_finished();

// Blocks until no outside work is pending or timeout_s real seconds have passed; true when idle.
bool wait_external_idle(double timeout_s);
// A frame's wait: as wait_external_idle, except that a wait that runs out makes the answers
// late, and while they are late (until no outside work is pending) it returns at once. False
// only when this wait ran out.
bool wait_external_answers(double timeout_s);

}  // namespace vx::rt
