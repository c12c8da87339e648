#pragma once
// Assets: things loaded by path (configuration assets, templates, sprites, clips, ...).
// They are shared: whoever loads one holds a std::shared_ptr to it.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/object/object.h"

namespace Engine {

class TypeInfo;

class Asset : public Object {
 public:
  /// Resource path it was loaded from ("Configs/ConfigParams"), empty when made in code.
  const std::string& path() const { return m_path; }
  void SetPath(std::string p) { m_path = std::move(p); }

 private:
  std::string m_path;
};

/// A plain data asset whose fields are read by name through the type registry.
class ScriptableAsset : public Asset {
 public:
  /// Runs once after the fields were read.
  virtual void OnLoaded() {}
  const TypeInfo* typeInfo() const { return m_typeInfo; }

 private:
  friend class AssetReader;
  const TypeInfo* m_typeInfo = nullptr;
};

/// A malformed asset: the message names the file, the object and the field.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Engine
