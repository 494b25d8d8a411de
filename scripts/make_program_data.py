#!/usr/bin/env python3
"""Assemble the installation data of the program folder from the sources in data/.

Usage: make_program_data.py --data <repo>/data --out <program folder>

Creates, under <out>:
  Data/Corvandrel_data.mdb    main database (schema, filter rows, lottery catalogue)
  Data/Filters_Data.mdb       filter-set template (Filters table and its rows)
  Data/1000.Txt, 10000.Txt    every 3- and 4-digit ticket, ascending
  Drawings/Sample_Pick-3.dat  generated drawing histories of the sample games
  Drawings/Sample_Pick-4.dat
  Lottery_Set.ini, Current_Set.ini, read2.ini

Every file is built next to its target and renamed into place; a target whose
content would not change is left alone, so its timestamp stays and repeated
builds cause no downstream work. Uses the standard library only.
"""

import argparse
import configparser
import datetime
import os
import re
import sqlite3
import sys
import tempfile
from pathlib import Path

# The catalogue window lists the groups in this fixed order; Lottery_Set.ini
# stores the index into it.
GROUPS = ("United States", "Canada", "Other")

# Sample games whose drawing histories are generated, with their positions and
# the generator seed of each. The seeds are part of the output: changing one
# changes every shipped sample drawing.
SAMPLE_GAMES = (
    ("Sample_Pick-3.dat", 3, 0x5EED_0003),
    ("Sample_Pick-4.dat", 4, 0x5EED_0004),
)
SAMPLE_FIRST_DAY = datetime.date(2021, 1, 1)
SAMPLE_LAST_DAY = datetime.date(2024, 12, 31)

# Copied into the program folder with their line ends made CRLF, whatever the
# checkout did to them.
INI_FILES = ("Lottery_Set.ini", "Current_Set.ini", "read2.ini")

MASK64 = (1 << 64) - 1


class BuildError(Exception):
    """A problem with the inputs or the output folder, reported without a traceback."""


def splitmix64(seed):
    """Yield an endless stream of 64-bit values (SplitMix64).

    Implemented here rather than taken from the random module, whose output is
    not promised to stay the same across Python versions.
    """
    state = seed & MASK64
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        yield z ^ (z >> 31)


def sample_history(positions, seed):
    """One drawing per day, oldest first: "M/D/YYYY d d d" with CRLF after every line."""
    values = splitmix64(seed)
    lines = []
    day = SAMPLE_FIRST_DAY
    while day <= SAMPLE_LAST_DAY:
        digits = " ".join(str(next(values) % 10) for _ in range(positions))
        lines.append(f"{day.month}/{day.day}/{day.year} {digits}\r\n")
        day += datetime.timedelta(days=1)
    return "".join(lines).encode("ascii")


def all_tickets(positions):
    """Every ticket of the given length in ascending order, digits separated by blanks."""
    count = 10 ** positions
    return "".join(
        " ".join(f"{n:0{positions}d}") + "\r\n" for n in range(count)
    ).encode("ascii")


def to_crlf(text):
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines)


def read_text(path):
    try:
        return path.read_text(encoding="utf-8")
    except FileNotFoundError:
        raise BuildError(f"missing input file: {path}") from None
    except (OSError, UnicodeDecodeError) as error:
        raise BuildError(f"cannot read {path}: {error}") from None


class Output:
    """Stages files next to their targets and renames them into place at the end.

    Nothing replaces a target until every file has been built and checked, so a
    failed run leaves the previous program folder as it was.
    """

    def __init__(self, mode):
        self._mode = mode
        self._staged = []  # (temporary path, target path)

    def new_temp(self, target):
        target.parent.mkdir(parents=True, exist_ok=True)
        fd, name = tempfile.mkstemp(prefix=f".{target.name}.", suffix=".tmp", dir=target.parent)
        os.close(fd)
        temp = Path(name)
        self._staged.append((temp, target))
        return temp

    def stage_bytes(self, target, data):
        temp = self.new_temp(target)
        temp.write_bytes(data)

    def commit(self):
        changed = []
        for temp, target in self._staged:
            if _same_content(temp, target):
                temp.unlink()
            else:
                # mkstemp creates private files; give the result the usual mode.
                os.chmod(temp, self._mode)
                os.replace(temp, target)
                changed.append(target)
        self._staged.clear()
        return changed

    def discard(self):
        for temp, _ in self._staged:
            for leftover in (temp, temp.with_name(temp.name + "-journal")):
                try:
                    leftover.unlink()
                except FileNotFoundError:
                    pass
        self._staged.clear()


def _same_content(a, b):
    try:
        if a.stat().st_size != b.stat().st_size:
            return False
        return a.read_bytes() == b.read_bytes()
    except FileNotFoundError:
        return False


def build_database(path, sql_files):
    """Create a SQLite database at path (an empty file) from the given SQL files."""
    connection = sqlite3.connect(str(path), isolation_level=None)
    try:
        # A rollback journal rather than WAL keeps a closed database a single
        # self-contained file that the program can copy.
        mode = connection.execute("PRAGMA journal_mode=DELETE").fetchone()[0]
        if mode.lower() != "delete":
            raise BuildError(f"{path.name}: cannot set the rollback journal mode (got {mode})")
        # The file is scratch until it is renamed into place.
        connection.execute("PRAGMA synchronous=OFF")
        for sql_file in sql_files:
            script = read_text(sql_file)
            try:
                connection.executescript(f"BEGIN;\n{script}\nCOMMIT;")
            except sqlite3.Error as error:
                raise BuildError(f"{sql_file}: {error}") from None
    finally:
        connection.close()


def table_sql(path, table):
    connection = sqlite3.connect(str(path))
    try:
        row = connection.execute(
            "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", (table,)
        ).fetchone()
    finally:
        connection.close()
    return row[0] if row else None


def check_filters_tables(main_db, filters_db):
    """Filter sets are copied between the two Filters tables by column position."""
    main_sql = table_sql(main_db, "Filters")
    filters_sql = table_sql(filters_db, "Filters")
    if main_sql is None or filters_sql is None:
        raise BuildError("both databases need a Filters table")
    if " ".join(main_sql.split()) != " ".join(filters_sql.split()):
        raise BuildError(
            "the Filters table differs between main_schema.sql and filters_schema.sql"
        )


def check_lottery_settings(main_db, settings_text):
    """The shipped Lottery_Set.ini must name a catalogue row, and its SelectForm
    indexes must reselect that same row when the catalogue window opens."""
    settings = configparser.ConfigParser(interpolation=None)
    try:
        settings.read_string(settings_text, source="Lottery_Set.ini")
        play = settings["PlayLottery"]
        select = settings["SelectForm"]
        name = play["LotteryName"]
        expected = (int(play["From"]), int(play["Match"]), int(play["Bouns"]), play["LotteryFile"])
        group_index, state_index, rec_no = (
            int(select["Group"]), int(select["State"]), int(select["RecNo"]))
    except (configparser.Error, KeyError, ValueError) as error:
        raise BuildError(f"Lottery_Set.ini: missing or malformed entry: {error}") from None

    connection = sqlite3.connect(str(main_db))
    try:
        row = connection.execute(
            'SELECT Groups, Country_State, "From", "Match", Bouns, Lottery_File '
            "FROM lottery WHERE Lottery_Name = ?", (name,)
        ).fetchone()
        if row is None:
            raise BuildError(f"Lottery_Set.ini: lottery {name!r} is not in the catalogue")
        group, state = row[0], row[1]
        if tuple(row[2:]) != expected:
            raise BuildError(
                f"Lottery_Set.ini: PlayLottery {expected} does not match the catalogue row {tuple(row[2:])}"
            )
        if not 0 <= group_index < len(GROUPS) or GROUPS[group_index] != group:
            raise BuildError(f"Lottery_Set.ini: Group={group_index} does not select {group!r}")
        states = [r[0] for r in connection.execute(
            "SELECT Country_State FROM lottery WHERE Groups = ? GROUP BY Country_State", (group,))]
        if not 0 <= state_index < len(states) or states[state_index] != state:
            raise BuildError(f"Lottery_Set.ini: State={state_index} does not select {state!r}")
        names = [r[0] for r in connection.execute(
            "SELECT Lottery_Name FROM lottery WHERE Groups = ? AND Country_State = ?", (group, state))]
        if not 1 <= rec_no <= len(names) or names[rec_no - 1] != name:
            raise BuildError(f"Lottery_Set.ini: RecNo={rec_no} does not select {name!r}")

        for file_name, positions, _ in SAMPLE_GAMES:
            rows = connection.execute(
                'SELECT "Match" FROM lottery WHERE Lottery_File = ?', (file_name,)).fetchall()
            if rows != [(positions,)]:
                raise BuildError(
                    f"the catalogue needs exactly one {positions}-position lottery with file {file_name}"
                )
    finally:
        connection.close()


def make_program_data(data_dir, out_dir):
    sql_dir = data_dir / "sql"
    data_out = out_dir / "Data"
    main_target = data_out / "Corvandrel_data.mdb"
    filters_target = data_out / "Filters_Data.mdb"

    umask = os.umask(0)
    os.umask(umask)
    output = Output(0o666 & ~umask)
    try:
        main_db = output.new_temp(main_target)
        build_database(main_db, [sql_dir / "main_schema.sql",
                                 sql_dir / "filters_rows.sql",
                                 sql_dir / "lottery_rows.sql"])
        filters_db = output.new_temp(filters_target)
        build_database(filters_db, [sql_dir / "filters_schema.sql",
                                    sql_dir / "filters_rows.sql"])
        check_filters_tables(main_db, filters_db)

        output.stage_bytes(data_out / "1000.Txt", all_tickets(3))
        output.stage_bytes(data_out / "10000.Txt", all_tickets(4))
        for file_name, positions, seed in SAMPLE_GAMES:
            output.stage_bytes(out_dir / "Drawings" / file_name, sample_history(positions, seed))

        for name in INI_FILES:
            text = to_crlf(read_text(data_dir / name))
            if name == "Lottery_Set.ini":
                check_lottery_settings(main_db, text)
            output.stage_bytes(out_dir / name, text.encode("utf-8"))

        return output.commit()
    except BaseException:
        output.discard()
        raise


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Assemble the program folder's databases, lists, sample drawings and ini files.")
    parser.add_argument("--data", required=True, type=Path,
                        help="the repository's data folder (holds sql/ and the ini templates)")
    parser.add_argument("--out", required=True, type=Path,
                        help="the program folder to fill (created when missing)")
    parser.add_argument("--verbose", action="store_true", help="list the files that were rewritten")
    args = parser.parse_args(argv)

    prog = Path(sys.argv[0]).name
    if not args.data.is_dir():
        print(f"{prog}: error: data folder not found: {args.data}", file=sys.stderr)
        return 1
    try:
        args.out.mkdir(parents=True, exist_ok=True)
        changed = make_program_data(args.data, args.out)
    except BuildError as error:
        print(f"{prog}: error: {error}", file=sys.stderr)
        return 1
    except (OSError, sqlite3.Error) as error:
        print(f"{prog}: error: {error}", file=sys.stderr)
        return 1
    if args.verbose:
        for path in changed:
            print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
