object Form1: TForm1
  Data = {
    010}
end
