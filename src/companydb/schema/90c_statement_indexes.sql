-- The statement of one supplier finds the supplier's documents by the key as
-- the screens match it (case and trailing blanks aside).
CREATE INDEX IF NOT EXISTS PagosCxPEnc_ProveedorClave ON PagosCxPEnc (upper(rtrim(IdProveedor)));
