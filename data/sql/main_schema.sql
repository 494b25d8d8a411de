-- Schema of the main database, Data/Corvandrel_data.mdb (a SQLite file).
--
-- Most tables are read and written by column position ("select *" and field
-- indexes), so the column order below is part of the file format: append new
-- columns at the end, never reorder. Values are written as text; TEXT columns
-- keep them exactly (leading zeros of patterns such as "030" included).
-- No table besides lottery and meta carries an index or a declared key, so a
-- plain "select *" returns rows in insertion order, which the grids rely on.
-- Text that the program compares in SQL criteria (group, state, lottery name)
-- uses COLLATE NOCASE, matching the case-insensitive look-ups users expect.

-- The lottery catalogue. Lottery_Name is also the lottery's folder name and
-- must stay unique regardless of letter case.
CREATE TABLE lottery (
    Groups        TEXT COLLATE NOCASE,
    Country_State TEXT COLLATE NOCASE,
    Lottery_Name  TEXT NOT NULL COLLATE NOCASE UNIQUE,
    "From"        INTEGER,
    "Match"       INTEGER,
    Bouns         INTEGER,
    Lottery_File  TEXT
);

-- A page of the tickets file (at most 100 rows). The main window's connection
-- shows its page in a temporary table of this shape and name, which hides this
-- one from it: a page is filled again at every show and needs no durable commit.
CREATE TABLE Tickets (
    ID      INTEGER,
    Tickets TEXT,
    Tag     TEXT
);

-- The working filters: one row per filter kind. Filter sets are copied between
-- this table and the Filters table of Filters_Data.mdb column by column, so both
-- definitions must stay identical. Checked and Condition_Type hold the texts
-- '0'..'3' and are compared with text literals.
CREATE TABLE Filters (
    ID                INTEGER,
    Checked           TEXT,
    Condition_Caption TEXT COLLATE NOCASE,
    Condition_Name    TEXT COLLATE NOCASE,
    Condition_Type    TEXT,
    Condition_Tag     TEXT,
    Condition         TEXT,
    Condition_Memo    TEXT,
    IncludePos        TEXT,
    HoldRemove        TEXT,
    Remark            TEXT
);

-- Result of the last filtering run: one row per filter, a separator row and
-- four total rows.
CREATE TABLE FilterReport (
    Row_No      TEXT,
    Filter_Name TEXT,
    Tickets     TEXT
);

-- Scratch table of value distributions (statistics window, prediction
-- back-test); the filter assistant keeps its own rows out of it. The last
-- column is never written and stays hidden.
CREATE TABLE tmp (
    Value       TEXT,
    Count       TEXT,
    Share       TEXT,
    Gaps        TEXT,
    Average_Gap TEXT,
    Current_Gap TEXT,
    Remark      TEXT
);

-- The drawing range of the filter assistant and of the prediction window.
CREATE TABLE tmpDrawings (
    Drawing TEXT,
    Numbers TEXT
);

-- Winning tickets of the last winnings check.
CREATE TABLE CheckWinning (
    Win_No    TEXT,
    Ticket_No TEXT,
    Ticket    TEXT
);

-- Multi-number combination counts over the tickets file. The program filters
-- on AppearCount > 0, so the counts are stored as integers.
CREATE TABLE nsStat (
    Row_No      INTEGER,
    Combination TEXT,
    AppearCount INTEGER,
    Share       TEXT
);

-- Rows of the last prediction back-test. The prediction window selects these
-- columns by name.
CREATE TABLE Validation (
    Verification   TEXT,
    Drawings       TEXT,
    PerdictionPos1 TEXT,
    PerdictionPos2 TEXT,
    PerdictionPos3 TEXT,
    PerdictionPos4 TEXT,
    CorrectNumbers TEXT,
    CorrectCount   TEXT
);

-- Kept for the prediction window's query; no operation reads or writes it.
CREATE TABLE perdiction (
    Position TEXT,
    Digits   TEXT
);

-- Analysis tables of the statistics window. Every one starts with the drawing's
-- label and its numbers text, written before the analysis fills the rest. Like
-- the page of tickets, a page is filled again at every show: the main connection
-- keeps its rows in temporary tables of these shapes and names.

-- "Base" page: the measures of the filter kinds "Units (0) number count" to
-- "Units (9) number count", then "Odd" to "Same Last Drawn".
CREATE TABLE ComprehensiveAnalyze (
    Drawing               TEXT,
    Numbers               TEXT,
    Units_0_Count         TEXT,
    Units_1_Count         TEXT,
    Units_2_Count         TEXT,
    Units_3_Count         TEXT,
    Units_4_Count         TEXT,
    Units_5_Count         TEXT,
    Units_6_Count         TEXT,
    Units_7_Count         TEXT,
    Units_8_Count         TEXT,
    Units_9_Count         TEXT,
    Odd                   TEXT,
    Even                  TEXT,
    High                  TEXT,
    Low                   TEXT,
    Prime                 TEXT,
    Number_Sum            TEXT,
    Average_Value         TEXT,
    Unit_Number_Sum       TEXT,
    Unit_Number_Different TEXT,
    Successive            TEXT,
    Successive_Groups     TEXT,
    Odd_Successive        TEXT,
    Even_Successive       TEXT,
    Minimum_Number        TEXT,
    Maximum_Number        TEXT,
    First_Last_Distance   TEXT,
    Max_Distance          TEXT,
    Smallest_Distance     TEXT,
    Different_Distance    TEXT,
    AC                    TEXT,
    Same_Last_Drawn       TEXT
);

-- "Drawings Distributing" page and the prediction window's trend grid: eight
-- blocks (one per chosen position) of ten digit columns; column Pb_d is digit
-- d of block b.
CREATE TABLE DrawingsDistributing (
    Drawing TEXT,
    Numbers TEXT,
    P1_0 TEXT, P1_1 TEXT, P1_2 TEXT, P1_3 TEXT, P1_4 TEXT, P1_5 TEXT, P1_6 TEXT, P1_7 TEXT, P1_8 TEXT, P1_9 TEXT,
    P2_0 TEXT, P2_1 TEXT, P2_2 TEXT, P2_3 TEXT, P2_4 TEXT, P2_5 TEXT, P2_6 TEXT, P2_7 TEXT, P2_8 TEXT, P2_9 TEXT,
    P3_0 TEXT, P3_1 TEXT, P3_2 TEXT, P3_3 TEXT, P3_4 TEXT, P3_5 TEXT, P3_6 TEXT, P3_7 TEXT, P3_8 TEXT, P3_9 TEXT,
    P4_0 TEXT, P4_1 TEXT, P4_2 TEXT, P4_3 TEXT, P4_4 TEXT, P4_5 TEXT, P4_6 TEXT, P4_7 TEXT, P4_8 TEXT, P4_9 TEXT,
    P5_0 TEXT, P5_1 TEXT, P5_2 TEXT, P5_3 TEXT, P5_4 TEXT, P5_5 TEXT, P5_6 TEXT, P5_7 TEXT, P5_8 TEXT, P5_9 TEXT,
    P6_0 TEXT, P6_1 TEXT, P6_2 TEXT, P6_3 TEXT, P6_4 TEXT, P6_5 TEXT, P6_6 TEXT, P6_7 TEXT, P6_8 TEXT, P6_9 TEXT,
    P7_0 TEXT, P7_1 TEXT, P7_2 TEXT, P7_3 TEXT, P7_4 TEXT, P7_5 TEXT, P7_6 TEXT, P7_7 TEXT, P7_8 TEXT, P7_9 TEXT,
    P8_0 TEXT, P8_1 TEXT, P8_2 TEXT, P8_3 TEXT, P8_4 TEXT, P8_5 TEXT, P8_6 TEXT, P8_7 TEXT, P8_8 TEXT, P8_9 TEXT
);

-- "Drawings" page: the digit at the first to fifteenth chosen position.
CREATE TABLE DrawingsNumber (
    Drawing TEXT,
    Numbers TEXT,
    Pos_1   TEXT,
    Pos_2   TEXT,
    Pos_3   TEXT,
    Pos_4   TEXT,
    Pos_5   TEXT,
    Pos_6   TEXT,
    Pos_7   TEXT,
    Pos_8   TEXT,
    Pos_9   TEXT,
    Pos_10  TEXT,
    Pos_11  TEXT,
    Pos_12  TEXT,
    Pos_13  TEXT,
    Pos_14  TEXT,
    Pos_15  TEXT
);

-- "Hot-Cold" page. The name is lower case on purpose: the page addresses the
-- table by exactly this name.
CREATE TABLE hotcold (
    Drawing    TEXT,
    Numbers    TEXT,
    Hot        TEXT,
    Cold       TEXT,
    Warm       TEXT,
    Hot_Count  TEXT,
    Cold_Count TEXT,
    Warm_Count TEXT
);

-- "Odd-Even" page: the odd side comes first.
CREATE TABLE OddEven (
    Drawing          TEXT,
    Numbers          TEXT,
    Odd_Numbers      TEXT,
    Even_Numbers     TEXT,
    Odd_Count        TEXT,
    Even_Count       TEXT,
    Odd_Sum          TEXT,
    Even_Sum         TEXT,
    Odd_Even_Pattern TEXT
);

-- "High-Low" page: unlike OddEven, the low side comes first.
CREATE TABLE BigSmall (
    Drawing          TEXT,
    Numbers          TEXT,
    Low_Numbers      TEXT,
    High_Numbers     TEXT,
    Low_Count        TEXT,
    High_Count       TEXT,
    Low_Sum          TEXT,
    High_Sum         TEXT,
    High_Low_Pattern TEXT
);

-- "Successive" page.
CREATE TABLE BeJoined (
    Drawing           TEXT,
    Numbers           TEXT,
    Successive        TEXT,
    Successive_Groups TEXT,
    Odd_Successive    TEXT,
    Even_Successive   TEXT
);

-- "Sum" page.
CREATE TABLE SumA (
    Drawing   TEXT,
    Numbers   TEXT,
    Total_Sum TEXT,
    High_Sum  TEXT,
    Low_Sum   TEXT,
    Odd_Sum   TEXT,
    Even_Sum  TEXT,
    Prime_Sum TEXT,
    Root_Sum  TEXT
);

-- "Distance" page.
CREATE TABLE Apart (
    Drawing             TEXT,
    Numbers             TEXT,
    First_Last_Distance TEXT,
    Max_Distance        TEXT,
    Smallest_Distance   TEXT,
    Different_Distance  TEXT
);

-- "Range" page: up to four digit groups. The page re-titles the groups in use
-- and hides every group column whose title still starts with "Tmp", so these
-- names must keep that prefix.
CREATE TABLE IntervalA (
    Drawing TEXT,
    Numbers TEXT,
    Tmp1    TEXT,
    Tmp2    TEXT,
    Tmp3    TEXT,
    Tmp4    TEXT
);

-- "AC" page.
CREATE TABLE ACA (
    Drawing TEXT,
    Numbers TEXT,
    AC      TEXT
);

-- "Divided" page: the residue pattern, then the count of each remainder 0 to 9
-- (only the first N are used for divisor N).
CREATE TABLE Residue (
    Drawing   TEXT,
    Numbers   TEXT,
    Pattern   TEXT,
    Residue_0 TEXT,
    Residue_1 TEXT,
    Residue_2 TEXT,
    Residue_3 TEXT,
    Residue_4 TEXT,
    Residue_5 TEXT,
    Residue_6 TEXT,
    Residue_7 TEXT,
    Residue_8 TEXT,
    Residue_9 TEXT
);

-- "Multiple" page: the class pattern, then the counts of the classes x7, x5,
-- x3, even and rest.
CREATE TABLE Multiple (
    Drawing TEXT,
    Numbers TEXT,
    Pattern TEXT,
    X7      TEXT,
    X5      TEXT,
    X3      TEXT,
    Even    TEXT,
    Rest    TEXT
);

-- "Same The Time Appear Count Analyze" page. It is filled with drawing rows
-- first and then rewritten with one row per number, so the first two columns
-- hold a label and a number list in both phases. The last three columns are
-- spare; the page hides them.
CREATE TABLE AppearCount (
    Number       TEXT,
    Never        TEXT,
    Once         TEXT,
    Twice        TEXT,
    Three_Times  TEXT,
    Four_Or_More TEXT,
    Spare_1      TEXT,
    Spare_2      TEXT,
    Spare_3      TEXT
);

-- "Prior Drawings" page: repeats from each of the four previous drawings, then
-- from the pooled previous two, three, four and five drawings.
CREATE TABLE BeforeDrawings (
    Drawing TEXT,
    Numbers TEXT,
    Prior_1 TEXT,
    Prior_2 TEXT,
    Prior_3 TEXT,
    Prior_4 TEXT,
    Pool_2  TEXT,
    Pool_3  TEXT,
    Pool_4  TEXT,
    Pool_5  TEXT
);

-- Keys: schema_version; results_lottery, the lottery whose results
-- CheckWinning, Validation and tmp hold (written when a lottery is loaded).
CREATE TABLE meta (
    key   TEXT PRIMARY KEY,
    value TEXT
);

INSERT INTO meta (key, value) VALUES ('schema_version', '1');
