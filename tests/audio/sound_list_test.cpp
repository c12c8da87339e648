/*
 * Covers the data and components that decide which sound plays. The first tests load the game's
 * sound list, feed broken references to the reader and write references back to JSON. The others
 * put components on game objects and count the voices or mix a sample after a call, an animation
 * event or a press. Clips have constant levels and known lengths, so one output sample is enough
 * to tell which clip played and at what volume.
 */
#include <gtest/gtest.h>

#include "audio/AudioAutoButton.h"
#include "audio/PlayOneShotAudio.h"
#include "engine/scene/resources.h"
#include "tests/audio/audio_fixture.h"

using namespace TQAudio;

namespace {

class SoundListTest : public MillraceTest::AudioFixture {};

TEST_F(SoundListTest, TheGamesListNamesSynthesisedClips) {
  auto list = Engine::Resources::Load<AudioSoundList>("Audio/AudioSoundList");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->ButtonPositive.audioClip, nullptr);
  EXPECT_EQ(list->ButtonPositive.audioClip->Name(), "button_click");
  EXPECT_FLOAT_EQ(list->ButtonPositive.volume, 0.9f);
  EXPECT_GT(list->ButtonPositive.audioClip->Frames(), 0);
  // An entry may have no clip at all. It loads as a null clip and is not an error.
  EXPECT_EQ(list->Example.audioClip, nullptr);
  // Compares the pointers, not the names: two entries that name the same clip share one object.
  EXPECT_EQ(list->AutoButton.audioClip, list->ButtonPositive.audioClip) << "one clip, loaded once";
  for (const AudioClipReference* r : {&list->ButtonNegative, &list->MusicMain, &list->CoinWidgetTallyUp, &list->CoinWidgetTallyDown,
                                      &list->UpgradeButton}) {
    EXPECT_NE(r->audioClip, nullptr);
  }
}

TEST_F(SoundListTest, BadReferencesNameTheFileTheFieldAndTheClip) {
  struct Case {
    const char* name;
    nlohmann::json reference;
    // Text the message must contain so that the mistake can be found: the rejected name where a
    // string was given, the expected kind where a number stood in its place, or the name of the
    // bad field.
    const char* mentions;
  } cases[] = {
      {"unknown clip", {{"audioClip", "no_such_clip"}}, "no_such_clip"},
      {"outside the clip folder", {{"audioClip", "../audio/coin"}}, "../audio/coin"},
      {"an absolute path", {{"audioClip", "/etc/passwd"}}, "/etc/passwd"},
      {"not a name", {{"audioClip", 5}}, "an audio clip name"},
      {"not a volume", {{"audioClip", "coin"}, {"volume", "loud"}}, "volume"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = {{"type", "AudioSoundList"}, {"ButtonPositive", c.reference}};
    try {
      // The bad reference is placed under ButtonPositive, so the message can name that field. Only
      // AssetError is caught below, which means that an exception of another type fails the test
      // as well.
      Engine::Resources::ReadScriptable(doc, "Audio/Broken.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const Engine::AssetError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Broken.json"), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find("ButtonPositive"), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << c.name << ": " << message;
    }
  }
}

TEST_F(SoundListTest, ReferencesWriteBackAsClipNames) {
  auto list = Engine::Resources::Load<AudioSoundList>("Audio/AudioSoundList");
  ASSERT_NE(list, nullptr);
  Engine::WriteContext ctx;
  // The reference holds a pointer to a loaded clip, and writing turns it back into the plain name
  // that the loader accepts.
  const auto json = Engine::Serializer<AudioClipReference>::Write(list->MusicMain, ctx);
  EXPECT_EQ(json["audioClip"], "music_loop");
  EXPECT_EQ(Engine::Serializer<AudioClipReference>::Write(list->Example, ctx)["audioClip"], nullptr);
}

class SoundComponentsTest : public MillraceTest::AudioFixture {};

TEST_F(SoundComponentsTest, PlayOneShotAudioPlaysOnTheEffectsChannel) {
  AudioManager& m = StartManager();
  auto* player = Engine::GameObject::Create("Player")->AddComponent<PlayOneShotAudio>();
  player->SetAudio(Sound(ConstantClip(0.3f, 1.0f), 0.5f));
  player->Play();
  // Clip level 0.3 times reference volume 0.5 is 0.15, with the effects channel at its starting
  // volume.
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.15f);
  // The clip lasts a second, so it is stopped here to keep it out of the voice count and the next
  // sample.
  m.Stop(CHANNEL_SFX);

  player->PlayRandom();
  EXPECT_EQ(audio->VoiceCount(), 0) << "an empty list plays nothing";

  // With a single entry the random choice has just one outcome, so the expected sample is fixed at
  // 0.2.
  player->SetAudioArray({Sound(ConstantClip(0.2f, 1.0f))});
  Engine::AnimationEvent e;
  e.functionName = "PlayRandom";
  // The component picks its method by the function name in the event, so this must behave like a
  // direct call to PlayRandom.
  player->OnAnimationEvent(e);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.2f);
  EXPECT_TRUE(m.GetAudioSourceForChannel(CHANNEL_SFX).IsPlaying());
}

TEST_F(SoundComponentsTest, AButtonBindsPlayOneShotAudioAsItsClickHandler) {
  StartManager();
  Engine::Canvas* canvas = MakeCanvas();
  Engine::Button* button = MakeButton("Play", canvas->transform(), {0, 0}, {200, 80});
  auto* player = button->gameObject()->AddComponent<PlayOneShotAudio>();
  player->SetAudio(Sound(ConstantClip(0.3f, 1.0f)));
  Engine::UiPersistentCall call;
  // The call targets the game object and not the component, so the method name alone has to lead
  // to PlayOneShotAudio on that object.
  call.target = Engine::Ref<Engine::Object>(button->gameObject());
  call.method = "Play";
  button->onClick().AddPersistentCall(call);
  Click(Centre());
  EXPECT_EQ(audio->VoiceCount(), 1);
}

class AutoButtonTest : public MillraceTest::AudioFixture {
 protected:
  Engine::Canvas* canvas = nullptr;
  void SetUp() override {
    AudioFixture::SetUp();
    auto sounds = std::make_shared<AudioSoundList>();
    // Two seconds is far longer than the few frames between a press and the voice count, so a
    // voice that was started is still there to be counted.
    sounds->AutoButton = Sound(ConstantClip(0.2f, 2.0f));
    // The list is filled before the manager starts with it, and the manager exists before the
    // component that plays from it is added.
    StartManager(sounds);
    Engine::GameObject::Create("Auto")->AddComponent<AudioAutoButton>();
    canvas = MakeCanvas();
  }
};

TEST_F(AutoButtonTest, ClicksOnSelectablesSoundUnlessExempt) {
  struct Case {
    const char* name;
    // Builds the object to press. It is a function because each row needs a fresh object under the
    // canvas, and the row destroys it at the end.
    std::function<Engine::GameObject*(Engine::Transform*)> make;
    Engine::Vector2 pressAt;
    bool sfx;
    int voices;
  } cases[] = {
      {"a button", [this](Engine::Transform* p) { return MakeButton("b", p, {0, 0}, {200, 80})->gameObject(); }, {0, 0}, true, 1},
      {"a tagged button",
       [this](Engine::Transform* p) {
         auto* go = MakeButton("b", p, {0, 0}, {200, 80})->gameObject();
         go->SetTag(AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
         return go;
       },
       {0, 0}, true, 0},
      {"a plain image", [this](Engine::Transform* p) { return MakeImage("i", p, {0, 0}, {200, 80})->gameObject(); }, {0, 0}, true, 0},
      {"empty space", [this](Engine::Transform* p) { return MakeButton("b", p, {0, 0}, {200, 80})->gameObject(); }, {0, 300}, true, 0},
      {"effects switched off", [this](Engine::Transform* p) { return MakeButton("b", p, {0, 0}, {200, 80})->gameObject(); }, {0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    manager->SetSFXEnabled(c.sfx);
    Engine::GameObject* target = c.make(canvas->transform());
    Press(Centre(c.pressAt));
    // Counted before the release: the sound belongs to the press. The second count, after the
    // release and two frames, must be the same, so neither adds another voice.
    EXPECT_EQ(audio->VoiceCount(), c.voices) << c.name;
    Release(Centre(c.pressAt));
    Step(2);
    EXPECT_EQ(audio->VoiceCount(), c.voices) << c.name << ": once per press";
    // Clears everything a row leaves behind: the 2 s clip that still plays, the selection, and the
    // object itself. A voice left over would be counted in the next row.
    manager->Stop(CHANNEL_SFX);
    Engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    Engine::DestroyImmediate(target);
  }
}

TEST_F(AutoButtonTest, AStaleSelectionDoesNotSound) {
  Engine::Button* button = MakeButton("b", canvas->transform(), {0, 0}, {200, 80});
  // This click leaves the button selected, which the next check confirms. The selection then stays
  // in place when the pointer goes down elsewhere.
  Click(Centre());
  ASSERT_EQ(Engine::EventSystem::current()->currentSelectedGameObject(), button->gameObject());
  // Removes the voice of the first click, so any voice counted below comes from the second press.
  manager->Stop(CHANNEL_SFX);
  Press(Centre({0, 300}));
  EXPECT_EQ(audio->VoiceCount(), 0) << "the press on empty space is not a press on the button";
}

}  // namespace
