object Form1: TForm1
  Items = <
    object
  >
end
