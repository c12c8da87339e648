// Records the game itself does not read but the framework keeps: the editor tools' settings,
// the object-placement palette, and the web-image requests a component remembers.

#include <gtest/gtest.h>

#include "core/BaseBehaviour.h"
#include "core/EditorAttributes.h"
#include "core/PrefabPaletteConfig.h"
#include "core/ProjectRecords.h"
#include "core/hub/WebImageService.h"
#include "engine/object/type_registry.h"
#include "tests/core/core_fixture.h"

using namespace Engine;

namespace {

// The values differ from one another, so a member read into the wrong field shows up. The tool
// tips matter most: the same member name occurs under the desktop and the editor settings, with
// "one" in the first and "two", "three" in the second.
TEST(ProjectStarterDataTest, ReadsEverySettingItDeclares) {
  auto d = ProjectStarterData::CreateFromJSON(R"({
    "projectConfigSettings": [{"configName": ["Release", "Debug"], "companyName": "Mill Co", "bundleIDAndroid": "a.b",
                               "bundleIDIOS": "c.d", "projectDefinitions": "X;Y", "generateNewKeyStore": true}],
    "desktopToolSettings": {"desktopToolTips": {"toolTips": ["one"]}},
    "editorToolSettings": {"socialPlatformSettings": {"className": "SocialWindow", "link": "https://example.invalid/social"},
                           "keystoreSettings": {"passSuffix": "-k"}, "editorToolTips": {"toolTips": ["two", "three"]}}})");
  ASSERT_EQ(d.projectConfigSettings.size(), 1u);
  const auto& c = d.projectConfigSettings[0];
  EXPECT_EQ(c.configName, (std::vector<std::string>{"Release", "Debug"}));
  EXPECT_EQ(c.companyName, "Mill Co");
  EXPECT_EQ(c.bundleIDAndroid, "a.b");
  EXPECT_EQ(c.bundleIDIOS, "c.d");
  EXPECT_EQ(c.projectDefinitions, "X;Y");
  EXPECT_TRUE(c.generateNewKeyStore);
  EXPECT_EQ(d.desktopToolSettings.desktopToolTips.toolTips, std::vector<std::string>{"one"});
  EXPECT_EQ(d.editorToolSettings.socialPlatformSettings.className, "SocialWindow");
  EXPECT_EQ(d.editorToolSettings.socialPlatformSettings.link, "https://example.invalid/social");
  EXPECT_EQ(d.editorToolSettings.keystoreSettings.passSuffix, "-k");
  EXPECT_EQ(d.editorToolSettings.editorToolTips.toolTips, (std::vector<std::string>{"two", "three"}));
}

// Defaults apply member by member, not per object: socialPlatformSettings is present with a link
// alone, so the link is read and className stays empty.
TEST(ProjectStarterDataTest, MissingMembersKeepDefaultsAndBadTextIsRefused) {
  auto d = ProjectStarterData::CreateFromJSON(R"({"editorToolSettings": {"socialPlatformSettings": {"link": "x"}}})");
  EXPECT_TRUE(d.projectConfigSettings.empty());
  EXPECT_EQ(d.editorToolSettings.socialPlatformSettings.className, "");
  EXPECT_EQ(d.editorToolSettings.socialPlatformSettings.link, "x");
  EXPECT_THROW(ProjectStarterData::CreateFromJSON("{not json"), std::invalid_argument);
  // This text is valid JSON with a number where a string belongs, three levels down. It must end
  // in the same exception type as unparsable text, so a caller needs one handler for both.
  EXPECT_THROW(ProjectStarterData::CreateFromJSON(R"({"editorToolSettings": {"socialPlatformSettings": {"link": 5}}})"),
               std::invalid_argument);
}

TEST(PrefabPaletteConfigTest, RemoveDuplicatedAssetsKeepsTheFirstOfEachInOrderPerSet) {
  auto a = Prefab::FromJson(Json::parse(R"({"type": "Prefab", "root": {"name": "A"}})"), "a.json");
  auto b = Prefab::FromJson(Json::parse(R"({"type": "Prefab", "root": {"name": "B"}})"), "b.json");
  auto c = Prefab::FromJson(Json::parse(R"({"type": "Prefab", "root": {"name": "C"}})"), "c.json");
  TQGameplay::PrefabPaletteConfig palette;
  // In the first set the second b and the second a go, which turns b, a, b, c, a into b, a, c. The
  // last set checks that having nothing to remove is fine.
  palette.assetSets = {{{b, a, b, c, a}}, {{a, a}}, {{}}};
  palette.RemoveDuplicatedAssets();
  using List = std::vector<std::shared_ptr<Prefab>>;
  // Comparing the lists compares the shared pointers, so the survivors must be the very same
  // prefab objects and not equal copies.
  EXPECT_EQ(palette.assetSets[0].assets, (List{b, a, c}));
  EXPECT_EQ(palette.assetSets[1].assets, (List{a})) << "each set on its own: a stays in the second";
  EXPECT_TRUE(palette.assetSets[2].assets.empty());
}

TEST(EditorAttributesTest, AreReadLikeAnyRecordField) {
  ReadContext ctx;
  SortingLayerAttribute layer;
  Serializer<SortingLayerAttribute>::Read(Json::parse(R"({"m_layerName": "IDFAPopUp"})"), layer, ctx);
  EXPECT_EQ(layer.m_layerName, "IDFAPopUp");
  SortingLayerAttribute::SortingLayerOrder order;
  Serializer<SortingLayerAttribute::SortingLayerOrder>::Read(Json::parse(R"({"name": "UI", "index": 3, "uniqueId": 77})"), order, ctx);
  EXPECT_EQ(order.index, 3);
  EXPECT_EQ(order.uniqueId, 77);
  TextLookupAttribute lookup;
  Serializer<TextLookupAttribute>::Read(Json::parse(R"({"filter": "menu_", "useSubmenus": true})"), lookup, ctx);
  EXPECT_EQ(lookup.filter, "menu_");
  EXPECT_TRUE(lookup.useSubmenus);
  AnimatorStateAttribute state("m_animator");
  EXPECT_EQ(state.animatorAssetOrField, "m_animator");
  // Text is not converted to a bool: "yes" raises FieldError instead of counting as true.
  EXPECT_THROW(Serializer<TextLookupAttribute>::Read(Json::parse(R"({"useSubmenus": "yes"})"), lookup, ctx), FieldError);
  EXPECT_STREQ(SortingLayerAttribute::TAG_MANAGER, "ProjectSettings/TagManager.asset");
}

// Adds nothing of its own, so the request handling seen in the test is that of BaseBehaviour.
class Requester : public TQCore::Utils::BaseBehaviour {};

class ImageRequestTest : public MillraceTest::CoreFixture {};

TEST_F(ImageRequestTest, KeyedRequestsAreCancelledInOrderAndOnDestroy) {
  auto* svc = Ostrum::WebImages();
  ASSERT_NE(svc, nullptr);
  auto* r = GameObject::Create("r")->AddComponent<Requester>();
  // The list of keys is null until the component has made requests, so callers have to check the
  // pointer before they read it.
  EXPECT_EQ(r->imageRequests(), nullptr);
  std::vector<std::string> failed;
  auto onFail = [&](const std::string& url, const std::string&) { failed.push_back(url); };
  const std::string a = "a", b = "b";
  // The key is passed by pointer, which is why `a` and `b` are named strings. A null pointer means
  // a request without a key, as for the second one.
  r->ImageRequest("http://img/1", {}, onFail, {}, &a, 5.0f);
  r->ImageRequest("http://img/2", {}, onFail, {}, nullptr, 5.0f);
  r->ImageRequest("http://img/3", {}, onFail, {}, &b, 5.0f);
  ASSERT_NE(r->imageRequests(), nullptr);
  EXPECT_EQ(*r->imageRequests(), (std::vector<std::string>{"a", "b"})) << "only keyed requests are remembered";
  EXPECT_EQ(svc->pendingCount(), 3u);

  // Cancelling empties the list but leaves it in place, so the pointer stays non-null. Of the
  // three pending requests the two with keys go and one remains.
  r->CancelRequests();
  EXPECT_TRUE(r->imageRequests()->empty());
  EXPECT_EQ(svc->pendingCount(), 1u) << "the request without a key cannot be cancelled";
  // One tick brings the remaining request to its failure callback. Since `failed` then holds the
  // second address alone, cancelled requests do not report a failure.
  svc->Tick();
  EXPECT_EQ(failed, std::vector<std::string>{"http://img/2"});

  // Key "a" was cancelled above and can be used again. This request is still pending when its
  // component goes.
  r->ImageRequest("http://img/4", {}, onFail, {}, &a, 5.0f);
  // The object is destroyed inside this call, so the count can be checked without running a frame.
  DestroyImmediate(r->gameObject());
  EXPECT_EQ(svc->pendingCount(), 0u) << "destroying the component cancels what it started";
}

}  // namespace
