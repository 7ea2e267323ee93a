/*
 * Checks a folder of game data and appends one line of text per fault to the caller's list.
 * lintData makes one Lint object and runs its checks in a fixed order, which is the order of the
 * lines. The checks load XML through load(), which reports what it cannot load, and compare the
 * names found there with the tables of the headers and with the files on disk. The game flow check
 * first gathers the ids of the story boards, because the chapters refer to them. lintFormat needs
 * no folder and serves both the code's own formats and the texts of the string tables.
 */
#include "DataLint.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "GameDataNames.h"
#include "GameFlowXml.h"
#include "GameManager.h"
#include "KivWString.h"
#include "UIClassRegistration.h"

namespace {

namespace fs = std::filesystem;

// The std::string is made while the temporary from KivWStringToChar still lives, so the result
// does not depend on it.
std::string u8(const KivWString& text) { return KivWStringToChar(text).c_str(); }

// Keeps a reference to the caller's fault list, which must outlive the object. The checks share
// the root and that list; further state is kept just for the story boards and for the minigame
// being read.
class Lint {
 public:
  Lint(const std::string& root, std::vector<std::string>& faults) : m_root(root), m_faults(faults) {}

  void fault(const std::string& file, const std::string& name, const std::string& problem) {
    // The form "file: name: problem" is what the tests compare word for word.
    m_faults.push_back(file + ": " + name + ": " + problem);
  }
  bool exists(const std::string& relative) const { return fs::exists(fs::path(m_root) / relative); }

  // Parses the file into doc; false (and a fault) when it is missing, cannot
  // be read or parsed, or has no root element "KIV" or "QNV".
  bool load(const std::string& file, TiXmlDocument& doc, TiXmlElement*& root) {
    if (!exists(file)) {
      fault(file, "file", "missing");
      return false;
    }
    std::ifstream in(fs::path(m_root) / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that exists but cannot be opened. An empty file passes this test and is
    // reported by the parser instead.
    if (!in) {
      fault(file, "file", "cannot be read");
      return false;
    }
    doc.Parse(text.str().c_str());
    if (doc.Error()) {
      fault(file, "XML", std::string("does not parse (") + doc.ErrorDesc() + ")");
      return false;
    }
    // On success root points into doc, so the caller has to keep doc as long as it uses the
    // element.
    root = doc.FirstChildElement("KIV");
    if (!root) root = doc.FirstChildElement("QNV");
    if (!root) fault(file, "root", "no root element \"KIV\" or \"QNV\"");
    return root != nullptr;
  }

  void stateFiles() {
    // The state classes come first and are not asked for a GameLayer; for the files of
    // kStateXmlFiles the table says whether they need one. The demo's state classes are not looked
    // up as files.
    for (const char* className : GameManager::kStateClasses)
      stateFile(std::string("States/") + className + ".xml", false);
    for (const StateXmlName& name : kStateXmlFiles) stateFile(name.file, name.needsGameLayer);
  }
  void stateFile(const std::string& file, bool needsGameLayer) {
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
    // load() has already reported the reason. The checks after this one do not depend on each
    // other, so one file can give several lines.
    if (!load(file, doc, root)) return;
    // The manager must be a direct child of the root, whereas GameLayer is accepted at any depth
    // and on any kind of element.
    TiXmlElement* manager = root->FirstChildElement("UIManager");
    if (!manager || !flowHas(manager, "id") || flowText(manager, "id").length() == 0)
      fault(file, "UIManager", "no UIManager element with an id");
    if (needsGameLayer && !hasElementWithId(root, "GameLayer"))
      fault(file, "GameLayer", "no layer \"GameLayer\" for the keys");
    screenNames(file, root);
  }

  // The names a screen's code looks for: the tooltip and chapter-title
  // actors are text actors, a slider has four bounds and a target, and the
  // layer and slider words name a layer or slider of the file.
  void screenNames(const std::string& file, const TiXmlElement* root) {
    // Layers are gathered from the whole file first, and sliders while the actors are checked, so
    // the commands come last: a command may stand before the layer or slider it names. An actor
    // that fails as a slider is not entered, and the commands that name it are then reported too.
    std::vector<const TiXmlElement*> actors, commands;
    std::set<std::string> layers, sliders;
    collect(root, actors, commands, layers);
    std::vector<const TiXmlElement*> classed;
    collectClassed(root, classed);
    for (const TiXmlElement* element : classed) {
      const std::string className = text(element, "class");
      if (!isUIClassName(className.c_str()))
        fault(file, text(element, "id"),
              "class \"" + className + "\" names no UI class: a plain " + element->Value() + " is made");
    }
    for (const TiXmlElement* actor : actors) {
      const std::string id = text(actor, "id");
      if (id == kTooltipActor || id == kChapterTitleActor) {
        bool isText = false;
        for (const char* name : kTextActorClasses) isText = isText || text(actor, "class") == name;
        if (!isText)
          fault(file, id, "is no text actor (\"UIActorText\" or \"UIActorButton\"): it is ignored");
      }
      // Ids that are not in the table may have any class. For those that are, a missing class
      // attribute counts as "UIActor".
      for (const ActorKindName& kind : kActorKinds) {
        if (id != kind.id) continue;
        const std::string className = actor->Attribute("class") ? text(actor, "class") : "UIActor";
        bool accepted = false;
        // A place in the list of accepted classes may be null and is skipped. The first must be
        // set, as the fault names it as the wanted class.
        for (const char* c : kind.classes) accepted = accepted || (c && className == c);
        if (!accepted) fault(file, id, "class \"" + className + "\", wanted " + kind.classes[0]);
      }
      // Having "bounds" is what makes an actor a slider here; one without it is no fault and
      // simply does not count as a slider.
      if (!actor->Attribute("bounds")) continue;
      if (numbers(text(actor, "bounds")) < 4)
        fault(file, id, "\"bounds\" has fewer than four numbers: the slider is ignored");
      else if (!actor->Attribute("target"))
        fault(file, id, "a slider without \"target\" is ignored");
      else
        sliders.insert(id);
    }
    for (const TiXmlElement* command : commands) {
      // A command without "param" is looked up with an empty name and so normally gives a fault.
      const std::string word = text(command, "command"), param = text(command, "param");
      for (const char* name : kLayerCommands)
        if (word == name && !layers.count(param))
          fault(file, word, "\"" + param + "\" names no layer of the file");
      for (const char* name : kSliderCommands)
        if (word == name && !sliders.count(param))
          fault(file, word, "\"" + param + "\" names no slider of the file");
    }
  }

  void packages() {
    for (const PackageName& package : kPackages) {
      // The file is looked for just when the folder is there, so a missing folder gives one line
      // and not two. A package with a null file needs its folder alone.
      if (!fs::is_directory(fs::path(m_root) / package.folder)) {
        fault(package.folder, "package", "folder missing");
      } else if (package.file && !exists(std::string(package.folder) + "/" + package.file)) {
        fault(package.folder, package.file, "missing");
      }
    }
  }

  void gameFlow();
  void miniGames();

  void sounds() {
    // All names go into one list, in the order in which missing ones are reported: clicks,
    // negative clicks, ribbon down, ribbon up.
    std::vector<const char*> names(std::begin(kClickSounds), std::end(kClickSounds));
    names.insert(names.end(), std::begin(kNegativeClickSounds), std::end(kNegativeClickSounds));
    names.push_back(kRibbonDownSound);
    names.push_back(kRibbonUpSound);
    for (const char* name : names)
      if (!exists(name)) fault(name, "sound", "missing");
  }

  // Each format key in some string table of the data, its text checked as
  // the code's formats are.
  void stringFormats() {
    std::map<std::string, std::string> texts;
    // A directory walk has no fixed order. The sorted set gives one, so that it is always the same
    // table that wins when two define a key.
    std::set<std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(m_root))
      if (entry.is_regular_file() && entry.path().extension() == ".str")
        tables.insert(fs::relative(entry.path(), m_root).string());
    for (const std::string& table : tables) {
      TiXmlDocument doc;
      TiXmlElement* root = nullptr;
      std::vector<std::string> ignored;
      // A table that does not load gives no line of its own here; the keys it would have held are
      // then reported as missing, unless another table has them.
      if (!loadQuietly(table, doc, root, ignored)) continue;
      // Entries are taken from the second level below the root, whatever the names of the
      // elements, if they have both "id" and "text". emplace keeps the first text of an id.
      for (TiXmlElement* strings = root->FirstChildElement(); strings;
           strings = strings->NextSiblingElement())
        for (TiXmlElement* e = strings->FirstChildElement(); e; e = e->NextSiblingElement())
          if (e->Attribute("id") && e->Attribute("text"))
            texts.emplace(e->Attribute("id"), e->Attribute("text"));
    }
    for (const FormatName& format : kStringFormats) {
      // In this table the field format holds the key of a text, not a format; the format is the
      // text found under it.
      auto it = texts.find(format.format);
      if (it == texts.end()) {
        fault("string tables", format.format, "missing");
        continue;
      }
      // lintFormat's lines name GameDataNames.h, which would be the wrong place for a text from
      // the data. They are caught in a list of their own, and a single line with the key and the
      // text is given instead.
      std::vector<std::string> lines;
      lintFormat(it->second.c_str(), format.intArguments, lines);
      if (!lines.empty())
        fault("string tables", format.format, "\"" + it->second + "\" takes other arguments");
    }
  }

 private:
  // An absent attribute and an empty one look the same here. Where the difference matters, the
  // code asks Attribute() itself.
  static std::string text(const TiXmlElement* element, const char* attribute) {
    const char* value = element->Attribute(attribute);
    return value ? value : "";
  }
  // The leading comma-separated items that are numbers.
  static int numbers(const std::string& list) {
    // Counting stops at the first item that does not begin with a number: "452,330,260,0" gives 4,
    // "452,x,260" gives 1. An item such as "12px" counts, because strtod needs a number just at
    // the start.
    int n = 0;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
      char* end = nullptr;
      std::strtod(item.c_str(), &end);
      if (item.empty() || end == item.c_str()) break;
      ++n;
    }
    return n;
  }
  // Walks the tree depth first and appends to the lists, so they keep the order of the document
  // and faults come out in that order.
  static void collect(const TiXmlElement* element, std::vector<const TiXmlElement*>& actors,
                      std::vector<const TiXmlElement*>& commands, std::set<std::string>& layers) {
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const std::string type = child->Value();
      if (type == "UIActor") actors.push_back(child);
      if (type == "UICommand") commands.push_back(child);
      if (type == "UILayer") layers.insert(text(child, "id"));
      collect(child, actors, commands, layers);
    }
  }
  // The layer and actor elements that name a class.
  static void collectClassed(const TiXmlElement* element, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const std::string type = child->Value();
      if ((type == "UIActor" || type == "UILayer") && child->Attribute("class")) out.push_back(child);
      collectClassed(child, out);
    }
  }
  bool loadQuietly(const std::string& file, TiXmlDocument& doc, TiXmlElement*& root,
                   std::vector<std::string>& faults) {
    // A second Lint on the same root sends the faults of load() to the list given here instead of
    // to the report.
    Lint quiet(m_root, faults);
    return quiet.load(file, doc, root);
  }
  // Looks at the elements below element at any depth, not at element itself.
  static bool hasElementWithId(const TiXmlElement* element, const char* id) {
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const char* value = child->Attribute("id");
      if ((value && std::strcmp(value, id) == 0) || hasElementWithId(child, id)) return true;
    }
    return false;
  }

  // The first element of that name (and id, when one is given) at or below
  // element, depth first.
  static const TiXmlElement* findBelow(const TiXmlElement* element, const char* name, const char* id) {
    // The search starts with the children; element itself is not compared. A child is tested
    // before what lies below it, so the first hit is the first in document order.
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const char* value = child->Attribute("id");
      if (child->ValueStr() == name && (!id || (value && std::strcmp(value, id) == 0))) return child;
      if (const TiXmlElement* hit = findBelow(child, name, id)) return hit;
    }
    return nullptr;
  }
  // The file and, in order, the files its "Include"s name (each once);
  // an Include naming no file is a fault of the file that has it.
  void collectFiles(const std::string& file, std::vector<const TiXmlElement*>& roots) {
    // Entered before the file is read, so files that include each other end the recursion, and a
    // file reached twice is read and reported once.
    if (!m_seenFiles.insert(file).second) return;
    auto doc = std::make_unique<TiXmlDocument>();
    TiXmlElement* root = nullptr;
    if (!load(file, *doc, root)) return;
    roots.push_back(root);
    // The list of roots holds bare pointers into these documents, so m_docs must keep them until
    // the minigame is done. Each document has its own allocation and does not move when the vector
    // grows.
    m_docs.push_back(std::move(doc));
    for (const TiXmlElement* include = root->FirstChildElement("Include"); include;
         include = include->NextSiblingElement("Include")) {
      const char* name = include->Attribute("file");
      if (!name) continue;
      // Tested before the recursion so that the line names the file with the Include; load() would
      // report the missing file under its own name.
      if (!exists(name)) {
        fault(file, std::string("Include \"") + name + "\"", "names no file");
        continue;
      }
      // The files an include brings in are added before the next include of this file, and that
      // order decides which file findIn searches first.
      collectFiles(name, roots);
    }
  }
  static const TiXmlElement* findIn(const std::vector<const TiXmlElement*>& roots, const char* name,
                                    const char* id) {
    for (const TiXmlElement* root : roots)
      if (const TiXmlElement* hit = findBelow(root, name, id)) return hit;
    return nullptr;
  }
  // What the UI loader takes from a manager: its includes first, then its
  // own layers and styles; the first of an id is kept.
  void gatherManager(const std::vector<const TiXmlElement*>& roots, const TiXmlElement* manager,
                     std::set<const TiXmlElement*>& entered,
                     std::map<std::string, const TiXmlElement*>& layers,
                     std::map<std::string, const TiXmlElement*>& styles) {
    // Stops managers that include each other, and saves going through one twice.
    if (!entered.insert(manager).second) return;
    // Includes are taken before the manager's own parts, and emplace keeps what is already there,
    // so an included layer wins over an own layer with the same id. An include that finds no
    // manager gives no line here; what it should have brought is then missing from layers.
    for (const TiXmlElement* e = manager->FirstChildElement("UIInclude"); e;
         e = e->NextSiblingElement("UIInclude"))
      if (const char* id = e->Attribute("id"))
        if (const TiXmlElement* included = findIn(roots, "UIManager", id))
          gatherManager(roots, included, entered, layers, styles);
    for (const TiXmlElement* e = manager->FirstChildElement("UIStyle"); e;
         e = e->NextSiblingElement("UIStyle"))
      if (const char* id = e->Attribute("id")) styles.emplace(id, e);
    for (const TiXmlElement* e = manager->FirstChildElement("UILayer"); e;
         e = e->NextSiblingElement("UILayer"))
      if (const char* id = e->Attribute("id")) layers.emplace(id, e);
  }
  void miniGame(const std::string& className);

  // The list attribute's items, each checked for outer spaces (an item with
  // them is left out, so it gives no second line).
  std::vector<std::string> items(const TiXmlElement* element, const char* attribute,
                                 const std::string& owner) {
    KivArray<KivWString> list;
    flowList(element, attribute, list);
    std::vector<std::string> out;
    for (const KivWString& item : list) {
      if (item.trim() != item) {
        fault(kGameFlowFile, owner, std::string(attribute) + " item \"" + u8(item) + "\" has outer spaces");
        continue;
      }
      out.push_back(u8(item));
    }
    return out;
  }
  // The caller's set decides how far an id must be unique: gameFlow() passes the same sets to all
  // chapters, so a scene id may not return in a later chapter either.
  void unique(std::set<std::string>& seen, const std::string& kind, const std::string& id) {
    if (!seen.insert(id).second) fault(kGameFlowFile, id, kind + " id repeated");
  }
  // One autoplay, afterward or show item of the chapter whose scenes are given.
  void entry(const std::string& owner, const std::string& item, const std::set<std::string>& scenes) {
    // These stand alone and need no value. Other items are split at the first '=':
    // "minigame=MemoryGame:1" gives the kind "minigame" and the value "MemoryGame:1", of which the
    // part before the colon must be a state class. The phase after the colon is not checked.
    // m_boards must be filled before the first call.
    if (item.empty() || item == "pop" || item == "skipChapter") return;
    const size_t eq = item.find('=');
    const std::string kind = eq == std::string::npos ? item : item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (kind == "storyboard") {
      if (!m_boards.count(value)) fault(kGameFlowFile, owner, "\"" + item + "\" names no story board");
    } else if (kind == "scene") {
      if (!scenes.count(value)) fault(kGameFlowFile, owner, "\"" + item + "\" names no scene of its chapter");
    } else if (kind == "minigame") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos) {
        fault(kGameFlowFile, owner, "\"" + item + "\" has no \":\" phase");
      } else if (!isStateClass(value.substr(0, colon))) {
        fault(kGameFlowFile, owner, "\"" + item + "\" names no registered state class");
      }
    } else if (kind == "push") {
      if (!isStateClass(value))
        fault(kGameFlowFile, owner, "\"" + item + "\" names no registered state class");
    } else {
      fault(kGameFlowFile, owner, "\"" + item + "\" is no autoplay entry");
    }
  }
  // An optional '-', digits, and with fraction a '.' and digits after them.
  static bool isNumber(const std::string& text, bool fraction) {
    // The whole text has to be used up. With fraction "-2.25" passes and "2." does not; without it
    // "10" passes, but "5.5" and "10s" stop before their end. An empty text, a lone '-', a '+' and
    // a leading '.' are refused, because a digit must come first.
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return false;
    if (fraction && i < text.size() && text[i] == '.') {
      const size_t after = ++i;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      if (i == after) return false;
    }
    return i == text.size();
  }
  // The demo's own state classes count as registered too, although stateFiles() asks for no file
  // of theirs.
  static bool isStateClass(const std::string& name) {
    for (const char* c : GameManager::kStateClasses)
      if (name == c) return true;
    for (const char* c : GameManager::kDemoStateClasses)
      if (name == c) return true;
    return false;
  }
  void storyBoards(TiXmlElement* chapters);
  void chapter(TiXmlElement* c, std::set<std::string>& chapterIds, std::set<std::string>& locationIds,
               std::set<std::string>& sceneIds, std::set<std::string>& interludeIds);

  std::string m_root;
  std::vector<std::string>& m_faults;
  // The ids of all story boards, filled by gameFlow() before entry() looks names up in it.
  std::set<std::string> m_boards;
  // The files read for the current minigame; like m_docs below, it is emptied at the start of each
  // one.
  std::set<std::string> m_seenFiles;
  std::vector<std::unique_ptr<TiXmlDocument>> m_docs;
};

void Lint::miniGames() {
  for (const char* className : kMiniGameClasses) miniGame(className);
}

void Lint::miniGame(const std::string& className) {
  const std::string file = "States/" + className + ".xml";
  // Files shared between minigames are read again for each, so a fault in a shared file shows up
  // for each of them.
  m_seenFiles.clear();
  m_docs.clear();
  std::vector<const TiXmlElement*> roots;
  collectFiles(file, roots);
  // The game's own file could not be loaded, which load() has reported already.
  if (roots.empty()) return;
  // The first manager in the game's own file is the starting point; managers of other files count
  // as far as it includes them.
  const TiXmlElement* manager = findBelow(roots.front(), "UIManager", nullptr);
  if (!manager) return;
  std::set<const TiXmlElement*> entered;
  std::map<std::string, const TiXmlElement*> layers, styles;
  gatherManager(roots, manager, entered, layers, styles);
  for (const char* layer : {kMiniGameCommonLayer, kMiniGameHudLayer})
    if (!layers.count(layer)) fault(file, layer, "no such layer (the shared minigame layers)");
  // The button is looked for just when the layer was found, so a missing layer is not reported a
  // second time through its button.
  if (auto hud = layers.find(kMiniGameHudLayer);
      hud != layers.end() && !hasElementWithId(hud->second, kMiniGameSkipButton))
    fault(file, kMiniGameSkipButton, std::string("not in the layer \"") + kMiniGameHudLayer + "\"");

  // A setting that is not given is no fault; one that is given must have a value of the right
  // form. If an included manager has a style with this id, it is the one checked.
  if (auto properties = styles.find("global_properties"); properties != styles.end()) {
    for (const TiXmlElement* a = properties->second->FirstChildElement("UIAttribute"); a;
         a = a->NextSiblingElement("UIAttribute")) {
      const std::string name = text(a, "name");
      const std::string value = text(a, "value");
      bool whole = false;
      for (const char* n : kMiniGameWholeProperties) whole = whole || name == n;
      if (whole && !isNumber(value, false)) fault(file, name, "\"" + value + "\" is not a whole number");
      if (name == kMiniGameDelayProperty && !isNumber(value, true))
        fault(file, name, "\"" + value + "\" is not a number");
    }
  }

  // The variables stand in an element named after the class, in the first loaded file that has
  // one. Without such an element there is nothing to check and no fault.
  const TiXmlElement* game = findIn(roots, className.c_str(), nullptr);
  std::set<std::string> names;
  for (const TiXmlElement* v = game ? game->FirstChildElement("Variable") : nullptr; v;
       v = v->NextSiblingElement("Variable")) {
    const char* name = v->Attribute("name");
    if (!name) {
      fault(file, "Variable", "has no name");
    } else if (!names.insert(name).second) {
      fault(file, std::string("Variable \"") + name + "\"", "repeated (the first value counts)");
    }
  }
}

void Lint::storyBoards(TiXmlElement* chapters) {
  struct Board {
    std::string package;
  };
  // Holds just the boards already passed, so a board that extends itself or a later one is a
  // fault. m_boards would not do here, as it holds all of them.
  std::map<std::string, Board> earlier;
  for (TiXmlElement* b = flowChild(chapters, "Storyboard"); b; b = flowNext(b)) {
    const std::string id = u8(flowText(b, "id"));
    Board board;
    if (flowHas(b, "extends")) {
      const std::string base = u8(flowText(b, "extends"));
      auto it = earlier.find(base);
      if (it == earlier.end()) {
        fault(kGameFlowFile, id, "extends \"" + base + "\", which is no earlier story board");
      } else {
        board.package = it->second.package;
      }
    }
    // The package comes from the first source that applies: the board's own cluePackage, then the
    // one of its base, then the first Show. In the demo sb1 gets "Moneyshots/sb1_pic1" from its
    // first picture, and sb2, which extends sb1, gets the same folder.
    if (flowHas(b, "cluePackage")) board.package = u8(flowText(b, "cluePackage"));
    std::set<std::string> shows;
    if (board.package.empty() && id != "storydirections" && id != "storyclue") {
      if (TiXmlElement* first = flowChild(b, "Show"))
        board.package = "Moneyshots/" + u8(flowText(first, "id"));
    }
    // A board still without a package, such as one with no Show, is not checked for a folder.
    if (!board.package.empty() && !fs::is_directory(fs::path(m_root) / board.package))
      fault(kGameFlowFile, id, "package folder \"" + board.package + "\" missing");
    if (earlier.count(id)) fault(kGameFlowFile, id, "Storyboard id repeated");
    // For a repeated id the first board stays, and later boards inherit from that one.
    earlier.emplace(id, board);
  }
}

void Lint::chapter(TiXmlElement* c, std::set<std::string>& chapterIds, std::set<std::string>& locationIds,
                   std::set<std::string>& sceneIds, std::set<std::string>& interludeIds) {
  const std::string id = u8(flowText(c, "id"));
  unique(chapterIds, "Chapter", id);
  // Gathered from all locations before anything is checked, since an entry may name a scene of a
  // location further down in the same chapter.
  std::set<std::string> scenes;
  for (TiXmlElement* l = flowChild(c, "Location"); l; l = flowNext(l))
    for (TiXmlElement* s = flowChild(l, "Scene"); s; s = flowNext(s)) scenes.insert(u8(flowText(s, "id")));
  for (const std::string& item : items(c, "autoplay", id)) entry(id, item, scenes);
  for (const std::string& item : items(c, "afterward", id)) entry(id, item, scenes);

  for (TiXmlElement* l = flowChild(c, "Location"); l; l = flowNext(l)) {
    const std::string location = u8(flowText(l, "id"));
    unique(locationIds, "Location", location);
    // keyItemLocations may name scenes of this location alone, while the entries may name any
    // scene of the chapter; hence the two sets.
    std::set<std::string> own;
    long reachable = 0;
    for (TiXmlElement* s = flowChild(l, "Scene"); s; s = flowNext(s)) {
      const std::string scene = u8(flowText(s, "id"));
      unique(sceneIds, "Scene", scene);
      own.insert(scene);
      // A scene with an item list adds the number of its items, one without adds its "find" count.
      // Items with outer spaces are left out by items() and do not count.
      if (flowHas(s, "itemlist")) {
        reachable += static_cast<long>(items(s, "itemlist", scene).size());
      } else {
        reachable += flowWhole(s, "find");
      }
    }
    for (TiXmlElement* i = flowChild(l, "Interlude"); i; i = flowNext(i)) {
      const std::string interlude = u8(flowText(i, "id"));
      unique(interludeIds, "Interlude", interlude);
      if (!flowHas(i, "show")) fault(kGameFlowFile, interlude, "Interlude has no show");
      for (const std::string& item : items(i, "show", interlude)) entry(interlude, item, scenes);
    }
    for (const std::string& scene : items(l, "keyItemLocations", location))
      if (!own.count(scene))
        fault(kGameFlowFile, location, "keyItemLocations \"" + scene + "\" is no scene of it");
    for (const std::string& item : items(l, "afterward", location)) entry(location, item, scenes);
    // Called for its check on outer spaces; the items themselves are not used.
    items(l, "keepUnlocked", location);
    const int advance = flowWhole(l, "advanceCount");
    // The value 9999 is exempt. Otherwise the count may equal the sum but not exceed it: with 6
    // entries, 6 passes and 7 is a fault.
    if (advance != 9999 && advance > reachable)
      fault(kGameFlowFile, location,
            "advanceCount " + std::to_string(advance) + " is above the " + std::to_string(reachable) +
                " entries of its scenes");
  }
}

void Lint::gameFlow() {
  TiXmlDocument doc;
  TiXmlElement* root = nullptr;
  if (!load(kGameFlowFile, doc, root)) return;
  TiXmlElement* flow = nullptr;
  for (TiXmlElement* e = root->FirstChildElement("GameFlow"); e && !flow; e = flowNext(e))
    if (flowText(e, "id") == KivWString("GameFlow")) flow = e;
  if (!flow) {
    fault(kGameFlowFile, "GameFlow", "no GameFlow element with the id \"GameFlow\"");
    return;
  }
  TiXmlElement* chapters = flowChild(flow, "Chapters");
  // A pass of its own, so that a chapter can name any board wherever it stands in the file.
  for (TiXmlElement* b = flowChild(chapters, "Storyboard"); b; b = flowNext(b))
    m_boards.insert(u8(flowText(b, "id")));
  storyBoards(chapters);

  // A separate set: a scene in the setup may have the same id as a scene in a chapter.
  std::set<std::string> setupIds;
  for (TiXmlElement* s = flowChild(flowChild(flowChild(flow, "GlobalSettings"), "SceneSetup"), "Scene"); s;
       s = flowNext(s))
    unique(setupIds, "SceneSetup Scene", u8(flowText(s, "id")));

  TiXmlElement* first = flowChild(chapters, "Chapter");
  if (!first) {
    fault(kGameFlowFile, "Chapters", "no chapter");
    return;
  }
  // Asked of the first chapter alone; later ones may be without a location.
  if (!flowChild(first, "Location"))
    fault(kGameFlowFile, u8(flowText(first, "id")), "the first chapter has no location");
  // Made once for all chapters, which makes the ids unique across the whole flow and not just
  // within a chapter.
  std::set<std::string> chapterIds, locationIds, sceneIds, interludeIds;
  for (TiXmlElement* c = first; c; c = flowNext(c))
    chapter(c, chapterIds, locationIds, sceneIds, interludeIds);
}

}  // namespace

void lintFormat(const char* format, int intArguments, std::vector<std::string>& faults) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    // "%%" prints a percent sign and takes no argument, so it is not counted.
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
    // The end of the text is tested first, because strchr also finds the closing null character.
    // Length letters and '*' are not in the list, so "%ld" and "%*d" are refused as well.
    if (!*p || !std::strchr("diuxXoc", *p)) {
      faults.push_back(std::string("GameDataNames.h: ") + format +
                       ": a conversion other than an integer one");
      // After a conversion of the wrong kind the count would mean little, so one line is given and
      // the rest is not read. This also keeps p from stepping past the end of a text that stops
      // after '%'.
      return;
    }
    ++conversions;
  }
  // Fewer conversions than arguments are accepted, as printf ignores the surplus. "%d/%d" with one
  // argument is a fault, because the second would read a value that was not passed.
  if (conversions > intArguments)
    faults.push_back(std::string("GameDataNames.h: ") + format + ": " + std::to_string(conversions) +
                     " conversions for " + std::to_string(intArguments) + " arguments");
}

// Adds to faults without clearing it. A failed check does not stop the later ones, so one run
// shows the faults of all of them; changing the order of the calls changes the order of the lines,
// which the tests compare.
void lintData(const std::string& root, std::vector<std::string>& faults) {
  Lint lint(root, faults);
  lint.packages();
  lint.stateFiles();
  lint.gameFlow();
  lint.sounds();
  lint.stringFormats();
  lint.miniGames();
  for (const FormatName& format : kFormats) lintFormat(format.format, format.intArguments, faults);
}
