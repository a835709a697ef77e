-- The program that holds a reserved cheque number: the name of its mark, a
-- file beside the company file that the program keeps locked while it runs.
-- A number whose program is gone goes back to be drawn again, so a
-- pre-numbered cheque book never skips one.
ALTER TABLE BancosCorrelativosNumeros ADD COLUMN Sesion TEXT;
