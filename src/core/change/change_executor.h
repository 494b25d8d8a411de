#pragma once

#include "change/change_decision.h"
#include "change/change_journal.h"
#include "change/change_rollback.h"
#include "change/change_survey.h"

#include <QString>
#include <vector>

// The third part of the start's recovery: doing what was decided. Every file the survey
// checked and the executor uses is checked again on the descriptor it uses, at the moment
// of use; one that is not what the survey found stops the executor (ChangedSinceSurvey),
// and the change is then kept, never tidied as if it had ended.

// A file that is not what the survey found when the executor came to use it.
struct ChangedSinceSurvey
{
    QString file;
};

// Puts every waiting new file in place (a removal: removes the target), each checked by
// its digest, owner and file at that moment, then syncs the folders: once done, the
// change is committed. states: one an entry but work copies, in the journal's order.
void GoForward(const ChangeJournal& j, const ChangePlaces& p, const ChangeSurvey& survey,
               const std::vector<EntryState>& states);

// Puts back, last entry first, every target whose mark is there and that holds the
// change's new file (or is missing), from its kept copy checked at that moment, then
// syncs the folders.
void GoBack(const ChangeJournal& j, const ChangePlaces& p, const ChangeSurvey& survey,
            const std::vector<EntryState>& states);
