/*
 * Turns JSON text into the settings record of the project's editor tools, member by member, so
 * that partial text still gives a usable record.
 */
#include "core/ProjectRecords.h"

#include <stdexcept>

namespace {
using nlohmann::json;

// A missing key, a null or a j that is not an object leaves out as it was. A value of the wrong
// kind makes get throw, which CreateFromJSON turns into std::invalid_argument.
template <typename T>
void Opt(const json& j, const char* key, T& out) {
  if (j.is_object() && j.contains(key) && !j[key].is_null()) out = j[key].get<T>();
}
}  // namespace

ProjectStarterData ProjectStarterData::CreateFromJSON(const std::string& text) {
  // With exceptions turned off, parse answers bad text with a discarded value instead of throwing.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) throw std::invalid_argument("project starter data is not valid JSON");
  ProjectStarterData d;
  try {
    if (j.contains("projectConfigSettings") && j["projectConfigSettings"].is_array()) {
      for (const auto& e : j["projectConfigSettings"]) {
        ProjectConfigSettings s;
        Opt(e, "configName", s.configName);
        Opt(e, "companyName", s.companyName);
        Opt(e, "bundleIDAndroid", s.bundleIDAndroid);
        Opt(e, "bundleIDIOS", s.bundleIDIOS);
        Opt(e, "projectDefinitions", s.projectDefinitions);
        Opt(e, "generateNewKeyStore", s.generateNewKeyStore);
        d.projectConfigSettings.push_back(std::move(s));
      }
    }
    // j is not const here, so [] on an absent desktopToolTips adds a null, which Opt then passes
    // over.
    if (j.contains("desktopToolSettings")) Opt(j["desktopToolSettings"]["desktopToolTips"], "toolTips", d.desktopToolSettings.desktopToolTips.toolTips);
    if (j.contains("editorToolSettings")) {
      const json& e = j["editorToolSettings"];
      // e is const, and [] on a const object needs the key to exist, so the contains test must
      // come first.
      if (e.contains("socialPlatformSettings")) {
        Opt(e["socialPlatformSettings"], "className", d.editorToolSettings.socialPlatformSettings.className);
        Opt(e["socialPlatformSettings"], "link", d.editorToolSettings.socialPlatformSettings.link);
      }
      if (e.contains("keystoreSettings")) Opt(e["keystoreSettings"], "passSuffix", d.editorToolSettings.keystoreSettings.passSuffix);
      if (e.contains("editorToolTips")) Opt(e["editorToolTips"], "toolTips", d.editorToolSettings.editorToolTips.toolTips);
    }
  } catch (const json::exception& e) {
    throw std::invalid_argument(std::string("project starter data: ") + e.what());
  }
  return d;
}
