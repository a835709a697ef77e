-- @option
INSERT INTO Correlativos (Tipo, Ultimo) VALUES (@TIPO, 1)
    ON CONFLICT(Tipo) DO UPDATE SET Ultimo = Ultimo + 1;
SELECT Ultimo AS CORRELATIVO FROM Correlativos WHERE Tipo = @TIPO;
