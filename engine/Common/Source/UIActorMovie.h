// UIActorMovie: a movie in a UI layer (class "UIActorMovie", type code 5). It
// owns a GxActor2DMovie (its drawable, with this actor as transform parent)
// whose file the attribute "resource" names. The movie starts when the
// layer loads its actors' resources (added to the graphics manager, or
// unparked) and stops on reset and destruction; parking the layer leaves it
// running. Main thread only.
#pragma once
#include "UIActor.h"

class GxActor2DMovie;

class UIActorMovie : public UIActor {
 public:
  UIActorMovie();
  // Resets the movie actor (its player and texture go), clears its transform
  // parent and deletes it.
  ~UIActorMovie() override;

  KIV_CLASS_ID(UIActorMovie)
  const char* getClassName() const override { return "UIActorMovie"; }
  int getActorType() const override { return 5; }
  // When w is writing: element "UIActor" with class="UIActorMovie".
  void serialize(Serializer& w) override { serializeWithClass(w); }
  // The movie actor's reset (the movie stops), then UIActor's.
  void reset() override;
  // UIActor's, then the movie actor's colour becomes this actor's.
  void update(float seconds) override;
  // applyVisibility(visible, own = true), then the movie actor's.
  void setVisible(bool visible) override;
  GxActor2D* getGxActor() override;
  GxActor2DMovie* getMovieActor() const { return m_pMovie; }
  void addToLayer(UILayer* layer, UIActor* next) override;
  // UIActor's, then the movie actor is appended to the layer's 2D layer.
  void setLayer(UILayer* layer) override;
  // Takes the movie actor out of the 2D layer, then UIActor's.
  bool detach() override;
  // Plays the movie: a player for the file when there is none, at rate 1.
  void loadResources() override;

  // "resource": the movie's file name (true); the rest is UIActor's.
  bool setAttribute(const UIAttribute& attribute) override;
  // The form for callers holding a pointer: null raises "NULL pointer passet
  // to UIActorMovie::setAttribute" and gives false.
  bool setAttribute(const UIAttribute* attribute);
  // UIActor's, then "resource" when a file is named.
  void writeAttributes(Serializer& w) override;

 private:
  GxActor2DMovie* m_pMovie;
};
