#include "runtime/Checked.h"

#include <string>

#include "runtime/RuntimeError.h"

namespace runtime {

void RaiseOverflow(long long value) {
    throw RuntimeError(ErrorKind::Overflow, "0 から 255 までしか入らない値に " +
                                                std::to_string(value) + " を入れようとしました。");
}

void RaiseSubscriptOutOfRange(long long slot, int last) {
    throw RuntimeError(ErrorKind::SubscriptOutOfRange, "0 から " + std::to_string(last) +
                                                           " までの表で " + std::to_string(slot) +
                                                           " 番を使おうとしました。");
}

}  // namespace runtime
