-- The second copy of the record each write of the program sets (the first is
-- kelo_cadena's). A program that knows only the first would leave this one
-- behind: a file that has it counts one step more, which such a program
-- refuses as made by a newer one.
CREATE TABLE IF NOT EXISTS kelo_cadena_copia (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, Actual BLOB NOT NULL);
