#pragma once

#include <functional>

// Waits that block the user: the windows keep painting and timers keep running, but no
// keyboard or mouse input is taken until the wait ends. Used by the lamp test of the route
// set, by sounds played with waiting and by the stop-name strip's pauses.
namespace UserWait {

// Waits `ms` milliseconds (nothing for 0 or less).
void waitFor(int ms);

// Waits until `done` returns true, checking whenever events have run and at least every
// `pollMs` milliseconds. Returns at once when `done` is already true.
void waitUntil(const std::function<bool()>& done, int pollMs = 10);

// A wait that blocks the user is running (also one that a test's hook stands in for). Input
// from elsewhere, such as the remote console, must wait as the user does.
bool blocking();

// Runs the events that are pending now, user input included, and returns.
void processPending();

// Tests replace the timed wait in one place: the hook gets the requested milliseconds and
// decides what a wait does (for example, record it and return at once). nullptr restores
// the real wait.
void setWaitHook(std::function<void(int ms)> hook);

} // namespace UserWait
