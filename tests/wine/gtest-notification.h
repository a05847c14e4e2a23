// GoogleTest's Notification for MinGW's win32 thread model, read by every
// source of GoogleTest and of the test program (-include). GoogleTest 1.12
// builds the class on std::mutex and std::condition_variable, which GCC
// 12's C++ library has only in the posix thread model; the win32 model is
// the one the plug-in is compiled with, and the test program is compiled
// with the same compiler. GoogleTest lets a port provide the class instead
// (GTEST_HAS_NOTIFICATION_); this one waits on a Windows event, whose calls
// are in gtest-notification.cpp so that no test source sees <windows.h>.
// Only GoogleTest's thread helpers use it; the tests start no thread.
#pragma once

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification();
    ~Notification();
    Notification(const Notification &) = delete;
    Notification &operator=(const Notification &) = delete;

    // Lets every thread waiting on it go on; called by the controller.
    void Notify();
    // Blocks the calling thread until Notify has been called.
    void WaitForNotification();

private:
    void *event_;   // a manual-reset event: once set, it stays set
};

}   // namespace testing::internal
