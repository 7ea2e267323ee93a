// Saving the settings when the disk fails or the program dies half-way: the
// previous file stays whole until the new one has fully taken its place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PlatformReplaceFile.h"
#include "ProfileStore.h"
#include "ProfileStoreFixture.h"

namespace {

using Platform::ReplaceFaultPlan;
using Platform::ReplaceStep;

// One used profile out of five, with level 3 and the name "Old". The tests change both values, so
// a file mixing old and new content would match neither expected text.
const std::string kOld = R"({"curprofile":0,"profiles":[{"data":{"level":3},"name":"Old"},{},{},{},{}]})";

// Each test starts with a signed old file on disk and an edited document that exists only in
// memory. The tests then compare the whole file with the old bytes or with the bytes a complete
// save would give.
class ProfileStoreFaultTest : public ProfileStoreFixture {
 protected:
  void SetUp() override {
    // The file has to be there before the store is first used, because the store loads it then.
    writeSigned(kCurrent, kOld);
    store();
    m_oldFile = read(kCurrent);
    m_oldDocument = documentText();
    store().setProfileName(KivWString("New name"));
    store().setInt(KivWString("level"), 4);
    m_document = documentText();
    // Worked out without saving. Its length also sets the write offsets and the size limit used
    // below.
    m_newFile = signedProfile(m_document);
    m_log.clear();
  }
  // The plan is set outside the store, so one left in place would reach the next test's saves.
  void TearDown() override { Platform::setReplaceFaultPlan(nullptr); }

  // One save under the plan: it fails, logs one line, writes no window mode,
  // leaves no temporary file and keeps the document.
  void expectFailedSave(const ReplaceFaultPlan& plan, const std::string& reason, const std::string& left,
                        const std::string& label) {
    // Both records are emptied because this helper runs in loops and compares the complete log.
    m_log.clear();
    s_windowModes.clear();
    Platform::setReplaceFaultPlan(&plan);
    EXPECT_FALSE(store().saveProfile()) << label;
    Platform::setReplaceFaultPlan(nullptr);
    EXPECT_EQ(m_log.messages(), (std::vector<std::string>{"The settings could not be saved to \"" +
                                                          pathOf(kCurrent) + "\": " + reason}))
        << label;
    EXPECT_TRUE(s_windowModes.empty()) << label;
    // The caller names the surviving file: the old one for steps up to the rename, the new one
    // once the rename is done.
    EXPECT_EQ(read(kCurrent), left) << label;
    EXPECT_FALSE(exists(std::string(kCurrent) + ".tmp")) << label;
    EXPECT_EQ(documentText(), m_document) << label;
  }

  // Runs fn in a child process and returns its exit code (-1 when it was
  // killed).
  template <class Fn>
  static int inChild(Fn&& fn) {
    // The child works on its own copy of the store, so its death changes nothing in the parent's
    // memory. Only the files on disk are shared.
    const pid_t pid = fork();
    if (pid == 0) {
      fn();
      // Reached only when fn returns, meaning the expected exit did not happen. _exit skips the
      // exit handlers and stream flushing inherited from the test process.
      _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string m_oldFile;
  std::string m_oldDocument;
  std::string m_newFile;
  std::string m_document;
};

TEST_F(ProfileStoreFaultTest, AFailureAtAnyByteOrStepLeavesTheOldFile) {
  const size_t n = m_newFile.size();
  // Offsets run from 0, nothing written, to n - 1, one byte short. A failed save leaves file and
  // document as they were, so the next offset starts from the same state.
  for (size_t offset = 0; offset < n; ++offset) {
    ReplaceFaultPlan plan;
    plan.step = ReplaceStep::Write;
    plan.afterBytes = offset;
    expectFailedSave(plan,
                     "short write after " + std::to_string(offset) + " of " + std::to_string(n) +
                         " bytes: Input/output error",
                     m_oldFile, "byte " + std::to_string(offset));
  }
  const struct {
    ReplaceStep step;
    const char* reason;
  } steps[] = {{ReplaceStep::Flush, "flush failed: Input/output error"},
               {ReplaceStep::Sync, "fsync failed: Input/output error"},
               {ReplaceStep::Close, "close failed: Input/output error"},
               {ReplaceStep::Rename, "rename failed: Input/output error"}};
  for (const auto& row : steps) {
    ReplaceFaultPlan plan;
    plan.step = row.step;
    expectFailedSave(plan, row.reason, m_oldFile, row.reason);
  }
  // After the rename the new file stands, but the save is not reported done.
  ReplaceFaultPlan plan;
  plan.step = ReplaceStep::FolderSync;
  expectFailedSave(plan, "fsync of the folder failed: Input/output error", m_newFile, "folder");

  m_log.clear();
  // The same store saves normally once the fault is gone, and only this successful save records a
  // window mode.
  EXPECT_TRUE(store().saveProfile());
  EXPECT_EQ(read(kCurrent), m_newFile);
  EXPECT_EQ(s_windowModes, std::vector<bool>{true});
}

TEST_F(ProfileStoreFaultTest, DyingHalfWayGivesTheOldOrTheNewDocumentNeverAMix) {
  const size_t n = m_newFile.size();
  const struct {
    ReplaceStep step;
    size_t afterBytes;
    bool newStands;
  } rows[] = {{ReplaceStep::Write, 0, false},     {ReplaceStep::Write, n / 2, false},
              {ReplaceStep::Write, n - 1, false}, {ReplaceStep::Sync, 0, false},
              {ReplaceStep::Rename, 0, false},    {ReplaceStep::FolderSync, 0, true}};
  for (const auto& row : rows) {
    // Restores the starting file, so no row depends on what the row before it left.
    write(kCurrent, m_oldFile);
    ReplaceFaultPlan plan;
    plan.step = row.step;
    plan.afterBytes = row.afterBytes;
    plan.exitProcess = true;
    // Differs from the 99 of a save that returned, so 7 proves that the process ended at the
    // planned step.
    plan.exitCode = 7;
    const std::string label =
        std::to_string(static_cast<int>(row.step)) + "/" + std::to_string(row.afterBytes);
    EXPECT_EQ(inChild([&] {
                Platform::setReplaceFaultPlan(&plan);
                ProfileStore::getInstance()->saveProfile();
              }),
              7)
        << label;
    EXPECT_EQ(read(kCurrent), row.newStands ? m_newFile : m_oldFile) << label;
    // The next start reads the settings file alone, never the temporary one.
    ProfileStore::deleteInstance();
    EXPECT_FALSE(store().m_corrupt) << label;
    EXPECT_EQ(documentText(), row.newStands ? m_document : m_oldDocument) << label;
    // The store was just reloaded from disk, possibly with the old document. The edits are made
    // again so that the next child has the new document to save.
    store().setProfileName(KivWString("New name"));
    store().setInt(KivWString("level"), 4);
  }
  // A save after the crash replaces a temporary file left behind.
  EXPECT_TRUE(store().saveProfile());
  EXPECT_EQ(files(), (std::vector<std::string>{kCurrent}));
}

TEST_F(ProfileStoreFaultTest, AFileSizeLimitBelowTheFileFailsTheSaveCleanly) {
  const rlim_t limit = m_newFile.size() / 2;
  const int code = inChild([&] {
    // By default this signal kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
    const bool saved = ProfileStore::getInstance()->saveProfile();
    // The child's log is invisible to the parent, so it is checked here and passed on as the exit
    // code: 0 as expected, 1 not, 2 when the limit could not be set.
    const bool logged = m_log.contains("The settings could not be saved to \"" + pathOf(kCurrent) +
                                       "\": flush failed: File too large");
    _exit(!saved && logged ? 0 : 1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read(kCurrent), m_oldFile);
  EXPECT_EQ(files(), (std::vector<std::string>{kCurrent}));
}

class ProfileStoreUnwritableRootTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the store goes while its folder and roots still
  // exist.
  ~ProfileStoreUnwritableRootTest() override { ProfileStore::deleteInstance(); }
  TempFolder m_folder;
  // A file where the save root should be: no mode bits are involved, so the
  // save fails even for root.
  std::string m_root = m_folder.write("root", "a file") + "/";
  // Must stay declared after m_root, which in turn needs m_folder: members are initialised in
  // declaration order.
  TestRoots m_roots{m_root, m_root};
  LogCapture m_log;
};

TEST_F(ProfileStoreUnwritableRootTest, ASaveRootThatIsAFileFailsTheSave) {
  ProfileStore* store = ProfileStore::getInstance();
  // Finding no settings file to read does not count as corruption.
  EXPECT_FALSE(store->m_corrupt);
  m_log.clear();
  EXPECT_FALSE(store->saveProfile());
  EXPECT_EQ(m_log.messages(), (std::vector<std::string>{"The settings could not be saved to \"" + m_root +
                                                        "BrindlemoorVantorDE_DE_.per\": cannot create the "
                                                        "temporary file: Not a directory"}));
  EXPECT_EQ(m_folder.read("root"), "a file");
}

}  // namespace
