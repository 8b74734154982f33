#include "platform/RandomBytes.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace stovix {

void FillRandomBytes(std::uint8_t* bytes, std::size_t size)
{
    // Blocks only until the kernel's pool is first initialised, early in the boot; a signal may cut
    // a read short.
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // refused (a system-call filter): the library's source below
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    if (size == 0)
        return;
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(byte(device));
}

}  // namespace stovix
