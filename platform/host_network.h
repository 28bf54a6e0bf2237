// Host names, IPv4 addresses and TCP reachability, in place of the
// Windows sockets calls the application makes.
#pragma once

#include <string>

namespace platform {

// The name a reverse look-up of the IPv4 address gives; empty when none
// (or when the text is no IPv4 address).
std::string NomeDoEndereco(const std::string& ipv4);
// The first IPv4 address of the host name as "a.b.c.d"; empty when it does
// not resolve.
std::string PrimeiroIPv4(const std::string& nome);
// This computer's host name.
std::string NomeDesteComputador();
// True when a TCP connection to host:port opens within the time-out; the
// connection is closed at once.
bool ConexaoTCPAbre(const std::string& host, int porta, int timeout_ms);

}  // namespace platform
