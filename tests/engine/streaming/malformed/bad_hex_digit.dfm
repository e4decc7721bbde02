object Form1: TForm1
  Data = {
    01XY}
end
