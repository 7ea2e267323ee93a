// BufferedEffect: a screen transition (a page turn, a text blotting in or
// out) that takes the drawables of a screen layer into a layer of its own,
// draws them there in its own way for a while and then hands every one back
// to the layer it came from.
//
// The effect layer is a plain GxLayer2D made by the constructor, listed in
// the graphics manager and drawn right after the source (over it). While an
// actor is buffered it is in the effect layer and absent from its own layer;
// the hand-back goes record by record in taking order (one record per
// buffered layer, as many as are buffered).
//
// A game state owns the effects appended to it: each frame it calls run
// (update, plus the 10-second bound); when that answers false it calls
// finish (the hand-back), then the completion callback once (when set),
// then deletes the effect (and with it the effect layer). While any runs,
// the state takes no presses or releases and its UI manager holds its queue
// back. Main thread only.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

class GxActor2D;
class GxAnim;
class GxLayer2D;
class GxPostEffect;
class UIActor;
class UILayer;

class BufferedEffect {
 public:
  using Callback = void (*)(void* context);

  // Every effect ends after this many seconds of steps, whatever its speed,
  // so that input is never locked out for good.
  static constexpr double kLongestRun = 10.0;

  // Stores the arguments (sizes as floats), progress 0, no records; makes
  // the effect layer, lists it and places it right after the drawing layer
  // of the source: source when it is listed itself, else uiLayer (a UI
  // layer draws its GxLayer2D inside its own pass). With neither listed the
  // effect layer stays where addLayer put it.
  BufferedEffect(int width, int height, GxLayer2D* source, UILayer* uiLayer);
  // Deletes the effect layer (which unlists it); actors still in it are let
  // go, not handed back.
  virtual ~BufferedEffect();
  BufferedEffect(const BufferedEffect&) = delete;
  BufferedEffect& operator=(const BufferedEffect&) = delete;

  // One frame; true while the effect still runs.
  virtual bool update(float dt) = 0;
  // Switches to giving back and hands every buffered actor back.
  virtual void finish();
  // Moves the actors this effect takes from `from` to `to` and keeps the
  // records: while buffering, one record (from, number taken) per call;
  // while giving back, `to` comes from the records, the oldest first, each
  // taking back as many actors as it lent (one that lent nothing is passed
  // over; once every loan is back, whatever else `from` holds stays). An
  // actor comes back to its place: just before the first actor that stayed
  // after it when it was taken (at the end when that one has left). A
  // uiLayer that differs from the stored one is stored. Here every actor is
  // taken.
  virtual void bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to);

  // The state's step: update(dt); also false (logged) once kLongestRun
  // seconds of steps have passed, with the progress then set to 1 so that
  // finish hands back as at the effect's end.
  bool run(float dt);

  // The alpha a buffered actor has when shown normally: 255, except 0 when
  // the UI actor of the stored UI layer that owns it has a non-empty
  // "sceneName" that the game flow does not know. 255 without a UI layer,
  // without an owner, or without a main menu.
  uint8_t restingAlpha(GxActor2D* actor) const;

  // The first UI actor of layer (oldest first) whose drawable is actor;
  // null when layer is null or none is.
  static UIActor* findOwner(const UILayer* layer, const GxActor2D* actor);

  void setCallback(Callback callback, void* context) {
    m_callback = callback;
    m_pContext = context;
  }
  // Calls the callback once and clears it.
  void complete() {
    Callback callback = m_callback;
    m_callback = nullptr;
    if (callback) callback(m_pContext);
  }

  GxLayer2D* getEffectLayer() const { return m_pEffectLayer; }
  GxLayer2D* getSourceLayer() const { return m_pSourceLayer; }
  UILayer* getUILayer() const { return m_pUILayer; }
  GxPostEffect* getPostEffect() const { return m_pPostEffect; }
  float getProgress() const { return m_progress; }
  float getSpeed() const { return m_speed; }
  void setSpeed(float speed) { m_speed = speed; }
  float getWidth() const { return m_width; }
  float getHeight() const { return m_height; }
  bool isGivingBack() const { return m_givingBack != 0; }
  // One layer's loan: where the actors came from and how many are still out.
  struct BorrowRecord {
    GxLayer2D* layer;
    int32_t count;
  };
  const std::vector<BorrowRecord>& getRecords() const { return m_records; }

 protected:
  // The choice of one bufferLayer walk: whether an actor of `from` (oldest
  // first) is taken, and what is done to a taken actor between leaving
  // `from` and joining `to`.
  class Selection {
   public:
    virtual ~Selection() = default;
    virtual bool takes(GxActor2D*) { return true; }
    virtual void prepare(GxActor2D*) {}
  };

  // The screens' choice: with uiLayer null every actor; otherwise only the
  // drawables of uiLayer's UI actors (unrotated ones only when asked), and
  // when the layer has a "bg" actor only those that come after its drawable
  // in the walk ("bg" itself stays).
  class ScreenSelection : public Selection {
   public:
    ScreenSelection(UILayer* uiLayer, bool skipRotated);
    bool takes(GxActor2D* actor) override;

   private:
    UILayer* m_pUILayer;
    const UIActor* m_pBackgroundOwner = nullptr;
    bool m_skipRotated;
    bool m_hasBackground = false;
    bool m_backgroundSeen = false;
  };

  // The record keeping of bufferLayer with the subclass's choice.
  void moveActors(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to, Selection& selection);
  void setGivingBack() { m_givingBack = 1; }
  // Records, for each taken actor of one walk, the first actor after it in
  // `from` that stayed.
  void rememberPlaces(const std::vector<GxActor2D*>& actors, const std::vector<bool>& taken);
  // Adds actor to `to` at the place remembered for it.
  void returnActor(GxActor2D* actor, GxLayer2D* to);
  void setProgress(float progress) { m_progress = progress; }
  // progress + speed * dt, at most 1.
  void advance(float dt);

  GxLayer2D* m_pEffectLayer = nullptr;
  std::vector<BorrowRecord> m_records;
  uint16_t m_givingBack = 0;
  UILayer* m_pUILayer;
  GxLayer2D* m_pSourceLayer;
  GxPostEffect* m_pPostEffect = nullptr;
  float m_progress = 0.0f;
  float m_speed = 0.0f;
  float m_width;
  float m_height;

 private:
  Callback m_callback = nullptr;
  void* m_pContext = nullptr;
  double m_elapsed = 0.0;
  // Taken actor -> the actor it is handed back before (null: at the end).
  std::unordered_map<GxActor2D*, GxActor2D*> m_places;
};

// The speed of an effect that goes with a UI animation, so that it ends two
// animation frames (at 30 frames per second) before it: 30 / (last frame -
// 2) when the last frame is above 2; else 0.5 (logged), also for null.
float effectSpeed(const GxAnim* anim);
