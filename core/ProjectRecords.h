#pragma once
// Project records that carry no behaviour.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/behaviour.h"

class ProjectSceneRoot : public Engine::Behaviour {};
class ProjectDebugPageCreator : public Engine::Behaviour {};
class SharedSystems {};

struct ProjectConfigSettings {
  std::vector<std::string> configName;
  std::string companyName;
  std::string bundleIDAndroid;
  std::string bundleIDIOS;
  std::string projectDefinitions;
  bool generateNewKeyStore = false;
};

struct ToolTips {
  std::vector<std::string> toolTips;
};

struct DesktopToolSettings {
  ToolTips desktopToolTips;
};

struct SocialPlatformSettings {
  std::string className;
  std::string link;
};

struct KeystoreSettings {
  std::string passSuffix;
};

struct EditorToolSettings {
  SocialPlatformSettings socialPlatformSettings;
  KeystoreSettings keystoreSettings;
  ToolTips editorToolTips;
};

/// Settings of the project's editor tools; the game reads none of them at run time.
struct ProjectStarterData {
  std::vector<ProjectConfigSettings> projectConfigSettings;
  DesktopToolSettings desktopToolSettings;
  EditorToolSettings editorToolSettings;

  /// Missing members keep their defaults; text that is not JSON throws std::invalid_argument.
  static ProjectStarterData CreateFromJSON(const std::string& json);
};
