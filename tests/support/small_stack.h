// Running work on a thread with a stack of a chosen size, to show that what
// the tree does needs no stack in proportion to its height.

#ifndef RED_BLACK_TESTS_SMALL_STACK_H
#define RED_BLACK_TESTS_SMALL_STACK_H

#include <pthread.h>

#include <cstddef>
#include <functional>

constexpr std::size_t SMALL_STACK = std::size_t{256} * 1024;

// Runs `work` to its end on a new thread with the given stack size; false if
// the thread could not be started.
inline bool run_with_stack(std::size_t stack_size, const std::function<void()>& work)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    pthread_t thread;
    const auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool started =
        pthread_attr_setstacksize(&attr, stack_size) == 0 &&
        pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    return started && pthread_join(thread, nullptr) == 0;
}

#endif
