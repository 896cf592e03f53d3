// The questions that guard the file commands' destructive steps, each answered every way:
// Y goes on, N and Esc keep what is there (N at an overwrite skips just that file, Esc ends
// the command), the right button answers as Esc, and any other key is ignored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_ops_fixture.h"

namespace kd::test {
namespace {

enum class Answer { yes, no, esc, rightButton };

const char* nameOf(Answer answer) {
    switch (answer) {
        case Answer::yes: return "Y";
        case Answer::no: return "N";
        case Answer::esc: return "Esc";
        case Answer::rightButton: return "the right button";
    }
    return "?";
}

// The question at row, column; a key that answers nothing first (it leaves the question
// up), then the answer.
void answer(Session& s, Answer a, int row, int column, const char* question) {
    ASSERT_SCREEN_TEXT(s, row, column, question) << nameOf(a);
    s.press("x");
    ASSERT_SCREEN_TEXT(s, row, column, question) << nameOf(a) << ": another key is ignored";
    switch (a) {
        case Answer::yes: s.press("y"); break;
        case Answer::no: s.press("n"); break;
        case Answer::esc: s.press("Esc"); break;
        case Answer::rightButton: s.rightClick(12, 40); break;
    }
    EXPECT_NE(s.text(row, column, utf8Cells(question)), question) << nameOf(a) << " answers the question";
}

const Answer ANSWERS[] = {Answer::yes, Answer::no, Answer::esc, Answer::rightButton};

class QuestionAnswers : public FileOpsSession {
protected:
    // Ends the program and empties the directory for the next answer.
    void cleanUp() {
        session_.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            std::filesystem::remove_all(entry);
    }

    // A.TXT and B.TXT tagged, SUB/A.TXT already there; the command given for SUB.
    Session& startTransfer(const char* item) {
        makeFile("A.TXT", "new a");
        makeFile("B.TXT", "new b");
        makeDirectory("SUB");
        makeFile("SUB/A.TXT", "old a");
        Session& s = start();
        tag("A.TXT");
        tag("B.TXT");
        copyTaggedTo(s, item, "\\SUB");
        return s;
    }
};

// " File Exist!  Overwrite? (y/n)" at a copy: Y replaces the old file, N skips A.TXT (it
// stays tagged) and copies B.TXT, Esc and the right button end the command there.
TEST_F(QuestionAnswers, TheCopysOverwriteQuestion) {
    for (Answer a : ANSWERS) {
        Session& s = startTransfer("c");
        answer(s, a, 6, 9, " File Exist!  Overwrite? (y/n)");
        const bool yes = a == Answer::yes;
        const bool ended = a == Answer::esc || a == Answer::rightButton;
        EXPECT_EQ(readFile("SUB/A.TXT"), yes ? "new a" : "old a") << nameOf(a);
        EXPECT_EQ(exists("SUB/B.TXT"), !ended) << nameOf(a);
        EXPECT_EQ(readFile("A.TXT"), "new a") << nameOf(a) << ": a copy keeps its source";
        EXPECT_EQ(markOf("A.TXT"), yes ? "│" : "◄") << nameOf(a) << "\n" << s.dump();
        EXPECT_EQ(markOf("B.TXT"), ended ? "◄" : "│") << nameOf(a);
        cleanUp();
    }
}

// The same question at a move: only what was moved has left the directory.
TEST_F(QuestionAnswers, TheMovesOverwriteQuestion) {
    for (Answer a : ANSWERS) {
        Session& s = startTransfer("m");
        answer(s, a, 6, 9, " File Exist!  Overwrite? (y/n)");
        const bool yes = a == Answer::yes;
        const bool ended = a == Answer::esc || a == Answer::rightButton;
        EXPECT_EQ(readFile("SUB/A.TXT"), yes ? "new a" : "old a") << nameOf(a);
        EXPECT_EQ(exists("A.TXT"), !yes) << nameOf(a);
        EXPECT_EQ(exists("SUB/B.TXT"), !ended) << nameOf(a);
        EXPECT_EQ(exists("B.TXT"), ended) << nameOf(a);
        // A move that moved anything rescans the directory, which takes every tag away.
        if (ended) {
            EXPECT_EQ(markOf("A.TXT"), "◄") << nameOf(a) << "\n" << s.dump();
            EXPECT_EQ(markOf("B.TXT"), "◄") << nameOf(a);
        }
        cleanUp();
    }
}

// "DELETE ALL OF THE MARK FILES !! (y/n)": only Y deletes; the other answers leave every
// file and its tag.
TEST_F(QuestionAnswers, TheDeleteTaggedQuestion) {
    for (Answer a : ANSWERS) {
        makeFile("A.TXT");
        makeFile("B.TXT");
        Session& s = start();
        tag("A.TXT");
        tag("B.TXT");
        s.press("f");
        s.press("d");
        answer(s, a, 3, 3, "DELETE ALL OF THE MARK FILES !! (y/n)");
        const bool yes = a == Answer::yes;
        EXPECT_EQ(exists("A.TXT"), !yes) << nameOf(a);
        EXPECT_EQ(exists("B.TXT"), !yes) << nameOf(a);
        if (!yes) {
            EXPECT_EQ(markOf("A.TXT"), "◄") << nameOf(a) << "\n" << s.dump();
            EXPECT_EQ(markOf("B.TXT"), "◄") << nameOf(a);
        }
        cleanUp();
    }
}

// " DELETE  FILE?  (y/n) " of Alt-D: only Y deletes the entry under the cursor.
TEST_F(QuestionAnswers, TheDeleteEntryQuestion) {
    for (Answer a : ANSWERS) {
        makeFile("A.TXT");
        Session& s = start();
        cursorTo("A.TXT");
        s.press("Alt-D");
        answer(s, a, 1, 8, " DELETE  FILE?  (y/n) ");
        const bool yes = a == Answer::yes;
        EXPECT_EQ(exists("A.TXT"), !yes) << nameOf(a);
        EXPECT_EQ(markOf("A.TXT"), yes ? "▒" : "│") << nameOf(a) << "\n" << s.dump();
        cleanUp();
    }
}

// " [N]ext file   [Q]uit" after a source that has gone: N goes on with the next file; Q,
// Esc and the right button end the command. Y is no answer here: it leaves the question up.
TEST_F(QuestionAnswers, TheNextOrQuitQuestion) {
    for (const char* answerKey : {"N", "Q", "Esc", "the right button"}) {
        makeFile("A.TXT", "a");
        makeFile("B.TXT", "b");
        makeDirectory("SUB");
        Session& s = start();
        tag("A.TXT");
        tag("B.TXT");
        std::filesystem::remove(path("A.TXT"));
        copyTaggedTo(s, "c", "SUB");
        ASSERT_SCREEN_TEXT(s, 2, 3, "Can't find file! [N]ext file   [Q]uit") << answerKey;
        s.press("y");
        ASSERT_SCREEN_TEXT(s, 2, 3, "Can't find file! [N]ext file   [Q]uit") << answerKey << ": Y is ignored";
        if (std::string(answerKey) == "the right button")
            s.rightClick(12, 40);
        else
            s.press(answerKey);
        const bool next = std::string(answerKey) == "N";
        EXPECT_EQ(exists("SUB/B.TXT"), next) << answerKey << "\n" << s.dump();
        EXPECT_EQ(markOf("B.TXT"), next ? "│" : "◄") << answerKey;
        cleanUp();
    }
}

// Alt-R's new name: Esc, the right button and an empty entry leave the old name, with the
// error beep; a name typed renames the file.
TEST_F(QuestionAnswers, TheRenamesEntry) {
    for (const char* answer : {"Esc", "the right button", "Enter", "a name"}) {
        makeFile("OLD.TXT", "text");
        Session& s = start();
        cursorTo("OLD.TXT");
        s.press("Alt-R");
        ASSERT_SCREEN_TEXT(s, 9, 2, " RENAME ") << answer;
        s.clearTones();
        const std::string given = answer;
        if (given == "the right button")
            s.rightClick(12, 40);
        else if (given == "a name")
            s.type("NEW.TXT");
        else
            s.press(answer);
        if (given == "a name") s.press("Enter");
        const bool renamed = given == "a name";
        EXPECT_NE(s.text(9, 2, 8), " RENAME ") << answer << ": the window is gone";
        EXPECT_EQ(exists("OLD.TXT"), !renamed) << answer;
        EXPECT_EQ(exists("NEW.TXT"), renamed) << answer;
        EXPECT_EQ(s.tones().empty(), renamed) << answer << ": the error beep when nothing was renamed";
        cleanUp();
    }
}

}  // namespace
}  // namespace kd::test
