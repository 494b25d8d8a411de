-- Schema of a filter-set database, Data/Filters_Data.mdb (a SQLite file). The
-- program copies it into lottery folders, filter-set folders and projects.
--
-- Filter sets are copied to and from the main database's Filters table column
-- by column, by position: this definition must stay identical to the one in
-- main_schema.sql (the build script checks that it is).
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

CREATE TABLE meta (
    key   TEXT PRIMARY KEY,
    value TEXT
);

INSERT INTO meta (key, value) VALUES ('schema_version', '1');
