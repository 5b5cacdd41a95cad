#pragma once
// Runs a piece of work again and again with a fault at each of its changes to
// files and folders in turn: a kill (in a child process) or a full disk.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace game::test {

// Runs `work` in a child process that is killed just before its n-th change,
// for n = 1, 1 + stride, ... until a child finishes without reaching it;
// `afterKill(n)` runs here after each kill. `prepare` runs here before each
// child. Returns the number of changes a whole run makes (to within stride).
inline int KillAtEveryChange(const std::function<void()>& prepare, const std::function<void()>& work,
                             const std::function<void(int n)>& afterKill, int stride = 1, int limit = 5000) {
  for (int n = 1; n <= limit; n += stride) {
    prepare();
    const pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return 0;
    }
    if (child == 0) {
      eng::log::setEcho(false);
      int count = 0;
      eng::files::setChangeHook([&count, n](eng::files::Change, const std::string&) {
        if (++count == n) ::kill(::getpid(), SIGKILL);
        return 0;
      });
      work();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      return n - 1;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ADD_FAILURE() << "the child ended otherwise at change " << n;
      return n;
    }
    SCOPED_TRACE("killed before change " + std::to_string(n));
    afterKill(n);
  }
  ADD_FAILURE() << "more than " << limit << " changes";
  return limit;
}

// Runs `work` here with every change from the n-th on failing as on a full
// disk, for n = 1, 2, ... until a run makes fewer changes; `afterRun(n)` runs
// after each. Returns the number of changes a whole run makes.
inline int FillDiskAtEveryChange(const std::function<void()>& prepare, const std::function<void()>& work,
                                 const std::function<void(int n)>& afterRun, int limit = 5000) {
  for (int n = 1; n <= limit; ++n) {
    prepare();
    int count = 0;
    eng::files::setChangeHook([&count, n](eng::files::Change, const std::string&) { return ++count >= n ? ENOSPC : 0; });
    work();
    eng::files::setChangeHook({});
    if (count < n) return count;
    SCOPED_TRACE("disk full from change " + std::to_string(n));
    afterRun(n);
  }
  ADD_FAILURE() << "more than " << limit << " changes";
  return limit;
}

}  // namespace game::test
