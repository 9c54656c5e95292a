// The network compiled into the program: the build names its file (and
// reads the accumulator width the engine is built for from it), and the
// assembler copies the file's bytes into the read-only data.
#include "eval/network.h"

#ifndef KALVO_NETWORK_FILE
#error "the build names the embedded network's file in KALVO_NETWORK_FILE"
#endif

asm(".section .rodata\n"
    ".global kalvoEmbeddedNetwork\n"
    ".balign 64\n"
    "kalvoEmbeddedNetwork:\n"
    ".incbin \"" KALVO_NETWORK_FILE "\"\n"
    ".global kalvoEmbeddedNetworkEnd\n"
    "kalvoEmbeddedNetworkEnd:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const unsigned char kalvoEmbeddedNetwork[];
extern "C" const unsigned char kalvoEmbeddedNetworkEnd[];

void loadEmbeddedNetwork() {
  std::string reason;
  const size_t size = (size_t)(kalvoEmbeddedNetworkEnd - kalvoEmbeddedNetwork);
  // The build checks the file; a network that fails here is a broken build.
  if (!parseNetwork(kalvoEmbeddedNetwork, size, activeNetwork, reason) || !engineTakesShape(activeNetwork.shape, reason))
    __builtin_trap();
  networkSource = internalNetworkName;
}
