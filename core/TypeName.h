#pragma once
// "Namespace.Class" names of types, as singletons and configuration assets are named.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace TQCore::Utils {

/// "TQGameplay.UpgradeManager"; "GameManager" for a class without namespace.
template <typename T>
std::string FullTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && d ? d.get() : typeid(T).name();
  for (size_t p = n.find("::"); p != std::string::npos; p = n.find("::", p + 1)) n.replace(p, 2, ".");
  return n;
}

}  // namespace TQCore::Utils
